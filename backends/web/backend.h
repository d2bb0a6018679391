// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The browser: the page's canvas, the keyboard by physical key, gamepads, the page's clock,
// and sleeps that give the page its turn (through Asyncify). Built only by Emscripten.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/backend.h"
#include "raster/picture.h"

namespace zv {

// The real backend of a page: performance.now(), keys as they are at the moment of a read,
// joystick 0 from the Gamepad API, pictures into the canvas.
std::unique_ptr<Backend> MakeWebBackend();

// Music and effects through Web Audio: the tunes as sounds rendered from their MIDI files
// when the page was built, the effects as they are; every sound of `folder` is loaded at
// once. Waits are kept on `backend`'s clock.
std::unique_ptr<Audio> MakeWebAudio(Backend& backend, const std::string& folder);

// What the web backend's Present, SetCaption and ShowWindow do, for a backend that only borrows
// them.
void ShowOnCanvas(const Picture& frame);
void SetPageTitle(const std::string& utf8);
void ShowPage();

// The language the game shows ("en", "ja"), as the page's own: its controls' labels follow it.
void SetPageLanguage(const std::string& code);

// The parameter `name` of the page's address, decoded; empty when it is not there.
std::optional<std::string> PageParam(const std::string& name);

// The browser's languages (navigator.languages), most wanted first: "ja", "en-GB" ...
std::vector<std::string> PageLanguages();

// Lets the page draw and take its events, for `ms` milliseconds or just a moment.
void YieldToPage(int ms = 0);

// Notes in the page what happened (for whoever watches the page: a test, the console):
// `what` with a number, in window.zorvath.events.
void TellPage(const std::string& what, double n = 0);
// Keeps a copy of the canvas as it is now in window.zorvath.shots[n].
void KeepCanvas(int n);

}  // namespace zv
