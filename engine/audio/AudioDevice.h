#pragma once
// The one place where the game's audio device is opened. A window opens it at start-up; a
// build that may only open it after the player's first touch (the browser) calls it then.

namespace engine {

class Engine;

// Installs a MixerAudio in the engine. Without a device (no driver, none free, CI) the engine
// keeps its SilentAudio and the run goes on without sound: one information line says why.
// Answers whether a device was opened.
bool OpenAudioDevice(Engine& engine);

}  // namespace engine
