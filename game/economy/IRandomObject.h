#pragma once
// IRandomObject: anything the weighted pick can choose, with an integer weight (a head start in
// the draw, see RandomHelper::GetRandomList).

class IRandomObject {
public:
    virtual ~IRandomObject() = default;
    virtual int Weight() const = 0;
    // Some implementations ignore writes (their weight is derived).
    virtual void SetWeight(int weight) = 0;
};
