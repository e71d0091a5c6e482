#include "services/InAppReview.h"

#include "platform/core/Engine.h"

engine::Handle<InAppReview> InAppReview::instance_;
const engine::Handle<InAppReview>& InAppReview::Instance = InAppReview::instance_;

void InAppReview::on_create() {
  // An instance left over from an earlier scene reads as empty once it is destroyed.
  if (!instance_) {
    instance_ = this;
  } else {
    engine().destroy(object());
  }
}

void InAppReview::AudioManager::PlaySound(const std::shared_ptr<const engine::AudioClip>& clip) const {
  if (audioSource && clip) audioSource->play_one_shot(clip);
}
