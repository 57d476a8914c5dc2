#pragma once
// IRewardWindowData: what a reward window offers between levels (the challenge, the surprise
// skin, the lucky box, the skin shop). The windows hand their data to the managers that decide
// when they show.

class IRewardWindowData {
public:
    virtual ~IRewardWindowData() = default;
    // Rebuilds the offer.
    virtual void Init() = 0;
    virtual bool HasReward() = 0;
    // True when the window's screen was opened.
    virtual bool ShowRewardWindow() = 0;
};
