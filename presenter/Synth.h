#pragma once
// Sounds made at start from a clip's name (and tone frequency): the game names its clips ("engine", "brake",
// "turn_beep", "traffic_hit", "fireworks", "rain", "saw", "click", "music"...) and the words in the name pick
// the sound. A clip with no known word and a frequency is a plain tone; without either, a short blip.

#include <memory>
#include <string_view>
#include <vector>

namespace engine {
class AudioClip;
}

namespace presenter {

enum class SoundKind { Engine, Brake, Beep, Hit, Firework, Rain, Saw, Click, Music, Chime, Horn, Tone, Blip };

SoundKind sound_kind(std::string_view clip_name, float frequency);

// Mono samples in [-1, 1] covering the clip's length (at least 50 ms, at most 30 s). Sounds meant to loop
// (engine, rain, saw, music) loop without a click.
std::vector<float> synthesize(const engine::AudioClip& clip, int sample_rate);

}  // namespace presenter
