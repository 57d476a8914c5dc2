#pragma once
// Game-wide constants, tag names, physics layer names and the storage keys shared by several
// managers. Everything here is immutable.

#include "game/core/LevelID.h"

#include <array>
#include <string_view>

struct Const {
    static constexpr int DefaultDiamondCount = 0;       // diamonds of a fresh player
    static constexpr int SmallLvCountPerLv = 5;         // sub levels per big level
    static constexpr float LevelObjDistance = 35.0f;    // world units between consecutive sub levels
    static constexpr float ResetBtnDelay = 0.2f;        // seconds after a shot before reset is enabled
    static constexpr float CrossLvTimer = 1.0f;         // seconds from loading a following sub level to play
    static constexpr std::array<int, 4> RewardDiamondArr{200, 300, 500, 600};  // challenge prizes
    static constexpr int ShowLuckyGiftCount = 10;       // wins before the lucky gift
    // Levels that get a key without waiting for the key counter (big level from 0, sub level).
    static constexpr std::array<LevelID, 3> FixSpawnKey{{{0, 2}, {0, 3}, {0, 4}}};

    struct Tags {
        static constexpr std::string_view Player = "Player";
        static constexpr std::string_view LevelTarget = "LevelTarget";
        static constexpr std::string_view NormalWall = "NormalWall";
        static constexpr std::string_view BounceWall = "BounceWall";
        static constexpr std::string_view LevelFloor = "LevelFloor";
        static constexpr std::string_view Accelerator = "Accelerator";
        static constexpr std::string_view TransGate = "TransGate";
        static constexpr std::string_view Diamond = "Diamond";
    };

    // Physics layer names and the numbers the game gives them at start-up.
    struct LayerName {
        static constexpr std::string_view Player = "Player";
        static constexpr std::string_view MovableProp = "MovableProp";
        static constexpr std::string_view StaticProp = "StaticProp";
        static constexpr std::string_view LevelTarget = "LevelTarget";
        static constexpr std::string_view InSkill = "InSkill";
        static constexpr std::string_view LevelObj = "LevelObj";
        static constexpr std::string_view LevelObj_LineThrough = "LevelObj_LineThrough";
        // Not physics: what the skin preview camera alone draws.
        static constexpr std::string_view SkinView = "SkinView";

        // The engine's layer number of "LevelTarget".
        static constexpr int iLevelTarget = 11;

        struct Entry {
            int layer;
            std::string_view name;
        };
        static constexpr std::array<Entry, 8> All{{{8, Player},
                                                   {9, MovableProp},
                                                   {10, StaticProp},
                                                   {iLevelTarget, LevelTarget},
                                                   {12, InSkill},
                                                   {13, LevelObj},
                                                   {14, LevelObj_LineThrough},
                                                   {15, SkinView}}};
    };

    // Storage keys owned by one manager and read by others.
    struct Keys {
        static constexpr std::string_view Level_Mode3 = "Level_Mode3";
        static constexpr std::string_view Level_Challenge = "Level_Challenge";
        static constexpr std::string_view LocalMaxLv = "key_localMaxLv";  // big levels the progress was computed against
        static constexpr std::string_view LvOffset = "key_lvOffset";      // offset added before the normal-mode wrap
        // The random level rotation's own values (read only; nothing in the flow consults them).
        static constexpr std::string_view PickedLvList = "key_PickedLvList_{0}";  // {0}: Dif_Bonus, Dif_1 ... Dif_4
        static constexpr std::string_view LvListLatest = "key_LvList_latest";
        static constexpr std::string_view LastLvSourceID = "key_lastLvSourceID";
        static constexpr std::string_view PlayerDiamond = "PLAYER_DIAMOND_KEY";
    };
};
