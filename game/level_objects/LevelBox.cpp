/*
 * Picks the box branch of the collection inherited from LevelKey.
 */
#include "game/level_objects/LevelBox.h"

void LevelBox::TriggerKey() { Collect(true); }
