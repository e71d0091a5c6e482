#pragma once
// Types out its label's text one character at a time, 0.1 s of game time apart.

#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Sequence.h"

class AutoTypeText : public engine::Behaviour {
  // Fields keep their declared order; access changes along the way.
 public:
  // Kept for the scene; the typing uses its own fixed pause and plays no sound.
  float letterPause = 0.2f;
  std::shared_ptr<const engine::AudioClip> sound;

 private:
  // The label's full text, taken on the first frame.
  std::string word;

 public:
  bool music = true;

  void on_first_frame() override;

  const engine::MethodTable& methods() const override;

 private:
  engine::Sequence TypeText();
};
