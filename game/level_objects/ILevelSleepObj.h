#pragma once
// Level objects that sleep until their level starts playing.
class ILevelSleepObj {
public:
    virtual ~ILevelSleepObj() = default;
    virtual void WakeUp() = 0;

protected:
    ILevelSleepObj() = default;
};
