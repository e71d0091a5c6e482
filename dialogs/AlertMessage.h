#pragma once
// The one reusable message box: an optional title, a message whose box takes the canvas width less the
// padding and the wrapped text's height, and Yes / No / OK buttons, of which each kind of alert shows its
// own set. An OK or Yes/No alert closes only through its buttons; the plain and the auto-hide alerts close
// on a click on the panel, the auto-hide one also after its time.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/core/Sequence.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"

class AlertMessage : public engine::Behaviour {
 public:
  static engine::Handle<AlertMessage> Instance;

  // Must not carry this behaviour: hiding the panel would stop the auto-hide count with it.
  engine::Handle<engine::GameObject> alertPanel;
  engine::Handle<engine::UiRect> titleBoxRect;
  // Its parent object is the title box shown or hidden with the title.
  engine::Handle<engine::Text> titleText;
  engine::Handle<engine::UiRect> dialogueBoxRect;
  // Lays out in its own object's rect, so it sits on the dialogue box's object to wrap at the box width.
  engine::Handle<engine::Text> messageText;
  // Share of the canvas width, in per cent, left free beside the message box.
  std::int32_t paddingPercentageHorizontal = 20;
  std::function<void()> Yes;
  std::function<void()> No;
  engine::SequenceHandle alertCoroutine;
  engine::Handle<engine::Button> yesButton;
  engine::Handle<engine::Button> noButton;
  engine::Handle<engine::Button> okayButton;
  // Set while an OK, Yes/No or plain alert is up; clear for the auto-hide alert.
  bool showAlertCalled = false;
  engine::Handle<engine::UiRect> canvasRect;
  engine::Handle<engine::Text> tempText;

  void on_create() override;
  void on_first_frame() override;
  void on_enable() override;
  void on_disable() override;

  void ShowAlert_Ok(const std::string& title, const std::string& message);
  // The callbacks stay stored after the alert closes, until the next Yes/No alert replaces them.
  void ShowAlert_YesNo(const std::string& title, const std::string& message, std::function<void()> yes,
                       std::function<void()> no);
  // No buttons; hides after maxDisplayTime seconds of game time, or on a click on the panel.
  void ShowAlert_AutoHide(const std::string& title, const std::string& message, float maxDisplayTime);
  void HideAlert();
  void OnClick_YesButton();
  void OnClick_NoButton();

 private:
  // No buttons; stays up until the panel is clicked.
  void ShowAlert(const std::string& title, const std::string& message);
  void ShowAlertPanel();
  void SetAlertPanelTexts(const std::string& title, const std::string& message);
  void SetAlertPanelButtons(bool showYesButton, bool showNoButton, bool showOkayButton);
  void ShowTitleBox(const std::string& title);
  float GetCanvasMaxWidth() const;
  void RegisterCloseEvent();
  void UnregisterCloseEvent();
  engine::Sequence ShowAndHideAlert(float displayTime);
};
