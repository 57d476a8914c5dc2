#pragma once
// RandomSet<T>: a sequence of indexes whose first value is a weighted pick and whose later
// values are uniform draws (the engine's integer random) that step away from the value just
// before them. Used for the highlighted cells of the shop's random purchase.

#include "engine/Engine.h"
#include "game/economy/IRandomObject.h"
#include "game/economy/RandomHelper.h"

#include <vector>

template <typename T>
class RandomSetData : public IRandomObject {
public:
    RandomSetData(int index, T data) : Index(index), Data(std::move(data)), _weight(RandomHelper::WeightOf(Data)) {}
    int Index = 0;  // the caller's index of the entry
    T Data;
    int Weight() const override { return _weight; }
    void SetWeight(int weight) override { _weight = weight; }

private:
    int _weight;  // copied from Data when the entry is made
};

template <typename T>
class RandomSet {
public:
    void Add(int index, T data) { _dataList.emplace_back(index, std::move(data)); }
    void Clear() { _dataList.clear(); }
    std::size_t Count() const { return _dataList.size(); }

    // `count` values (one when count <= 1); an empty set gives none.
    std::vector<int> RandomIndexs(int count) {
        engine::Engine* e = engine::Engine::Current();
        if (!e) return {};
        return RandomIndexs(count, e->GetRandom(), RandomHelper::GetRandomSeed());
    }
    // The same with the generator and the weighted pick's seed given.
    std::vector<int> RandomIndexs(int count, engine::Random& random, int pickSeed) const;

private:
    std::vector<RandomSetData<T>> _dataList;
};

template <typename T>
std::vector<int> RandomSet<T>::RandomIndexs(int count, engine::Random& random, int pickSeed) const {
    std::vector<int> out;
    const int n = static_cast<int>(_dataList.size());
    if (n == 0) return out;
    if (n == 1) {
        out.push_back(_dataList[0].Index);
        return out;
    }
    std::vector<const RandomSetData<T>*> entries;
    entries.reserve(_dataList.size());
    for (const auto& d : _dataList) entries.push_back(&d);
    out.push_back(RandomHelper::GetRandomList(entries, 1, pickSeed).front()->Index);
    for (int i = 1; i < count; ++i) {
        int r = random.Range(0, n);
        if (_dataList[static_cast<std::size_t>(r)].Index == out.back()) {
            if (r + 1 < n) ++r;
            else if (r >= 1) --r;
        }
        out.push_back(_dataList[static_cast<std::size_t>(r)].Index);
    }
    return out;
}
