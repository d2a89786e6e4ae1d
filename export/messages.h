// The run's message texts: strings of the current resource module, and the engine's texts.
#pragma once

#include <cstdint>
#include <string>

#include "outside/abi.h"

inline constexpr uint32_t kStringVersionFormat = 0;
inline constexpr uint32_t kStringUnsupportedFormat = 30007;
inline constexpr uint32_t kStringReadError = 30009;
inline constexpr uint32_t kStringMixedTimeQuestion = 30014;
inline constexpr uint32_t kStringParadoxTitles = 30015;

// String id of the current resource module; empty when it has none.
std::string LoadMessage(uint32_t id);

// The engine's text for a handle or a failed open's code, followed by a line break.
std::string EngineMessage(GsEnvironment handleOrCode);
