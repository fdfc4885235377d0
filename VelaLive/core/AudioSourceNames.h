#pragma once

// The engine's two fixed audio sources, known to it by these names.
namespace AudioSourceNames {
constexpr char kMicrophone[] = "standard_audio_input_device";
constexpr char kSpeaker[] = "standard_audio_output_device";
} // namespace AudioSourceNames
