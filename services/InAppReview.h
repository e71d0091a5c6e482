#pragma once
// Anchor of the store's review dialog in the scenes: holds the dialog's scene references and its sounds.
// The first one created is the live instance; a later one removes its own scene object.

#include <cstdint>
#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Array.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

class InAppReview : public engine::Behaviour {
 public:
  // The dialog's scene references.
  struct ReviewDialogUI {
    engine::Handle<engine::GameObject> reviewDialog;
    engine::Handle<engine::Button> submitButton;
    engine::Handle<engine::Button> laterButton;
    engine::Handle<engine::Text> Title;
    engine::Array<engine::Handle<engine::GameObject>> stars;

    std::int32_t SelectedStars() const { return selectedStars_; }
    // Only records the choice; the stars on screen stay as they are.
    void SetSelectedStars(std::int32_t count) { selectedStars_ = count; }

   private:
    std::int32_t selectedStars_ = 0;
  };

  // The dialog's sounds.
  struct AudioManager {
    engine::Handle<engine::AudioSource> audioSource;
    std::shared_ptr<const engine::AudioClip> sadClip;
    std::shared_ptr<const engine::AudioClip> happyClip;
    std::shared_ptr<const engine::AudioClip> clickClip;
    std::shared_ptr<const engine::AudioClip> openDialogClip;

    // Plays `clip` once over whatever the source is playing; nothing without a source or a clip.
    void PlaySound(const std::shared_ptr<const engine::AudioClip>& clip) const;
  };

  // The live instance, read-only to others.
  static const engine::Handle<InAppReview>& Instance;

  ReviewDialogUI ui;
  AudioManager audioManager;

  void on_create() override;

 private:
  static engine::Handle<InAppReview> instance_;
};
