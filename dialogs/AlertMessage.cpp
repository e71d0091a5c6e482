#include "dialogs/AlertMessage.h"

#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/TextLayout.h"

engine::Handle<AlertMessage> AlertMessage::Instance;

void AlertMessage::on_create() {
  // A dialog left over from an earlier scene reads as empty once it is destroyed.
  if (Instance) {
    engine().destroy(object());
    return;
  }
  Instance = this;
}

void AlertMessage::on_first_frame() {
  // Listeners hold a handle, so a click after this dialog is gone is one error line, not a dangling call.
  const engine::Handle<AlertMessage> self(this);
  yesButton->on_click().add_listener([self] { self->OnClick_YesButton(); });
  noButton->on_click().add_listener([self] { self->OnClick_NoButton(); });
  okayButton->on_click().add_listener([self] { self->HideAlert(); });
}

void AlertMessage::on_enable() {
  // A duplicate on its way out leaves its panel alone.
  if (object().destroy_requested()) return;
  RegisterCloseEvent();
}

void AlertMessage::on_disable() {
  if (object().destroy_requested() && Instance != this) return;
  UnregisterCloseEvent();
}

void AlertMessage::ShowAlert_Ok(const std::string& title, const std::string& message) {
  showAlertCalled = true;
  UnregisterCloseEvent();
  SetAlertPanelTexts(title, message);
  SetAlertPanelButtons(false, false, true);
  ShowTitleBox(title);
  ShowAlertPanel();
}

void AlertMessage::ShowAlert_YesNo(const std::string& title, const std::string& message,
                                   std::function<void()> yes, std::function<void()> no) {
  showAlertCalled = true;
  UnregisterCloseEvent();
  SetAlertPanelTexts(title, message);
  SetAlertPanelButtons(true, true, false);
  ShowTitleBox(title);
  Yes = std::move(yes);
  No = std::move(no);
  ShowAlertPanel();
}

void AlertMessage::ShowAlert(const std::string& title, const std::string& message) {
  showAlertCalled = true;
  RegisterCloseEvent();
  SetAlertPanelTexts(title, message);
  SetAlertPanelButtons(false, false, false);
  ShowTitleBox(title);
  ShowAlertPanel();
}

void AlertMessage::ShowAlert_AutoHide(const std::string& title, const std::string& message,
                                      float maxDisplayTime) {
  showAlertCalled = false;
  RegisterCloseEvent();
  SetAlertPanelTexts(title, message);
  SetAlertPanelButtons(false, false, false);
  ShowTitleBox(title);
  if (is_running(alertCoroutine)) stop_sequence(alertCoroutine);
  alertCoroutine = start_sequence(ShowAndHideAlert(maxDisplayTime), "ShowAndHideAlert");
}

void AlertMessage::HideAlert() {
  showAlertCalled = false;
  alertPanel->set_active(false);
}

void AlertMessage::OnClick_YesButton() {
  if (Yes) Yes();
  HideAlert();
}

void AlertMessage::OnClick_NoButton() {
  if (No) No();
  HideAlert();
}

void AlertMessage::ShowAlertPanel() {
  alertPanel->set_active(true);
  messageText->set_word_wrap(true);
  messageText->set_overflow(engine::TextStyle::Overflow::Overflow);
  // The first height is measured at the box's old width; the second at the new one, so it is the height of
  // the text as it wraps in the resized box.
  dialogueBoxRect->set_size({GetCanvasMaxWidth(), messageText->preferred_height()});
  dialogueBoxRect->set_size({GetCanvasMaxWidth(), messageText->preferred_height()});
}

void AlertMessage::SetAlertPanelTexts(const std::string& title, const std::string& message) {
  titleText->set_text(title);
  messageText->set_text(message);
}

void AlertMessage::SetAlertPanelButtons(bool showYesButton, bool showNoButton, bool showOkayButton) {
  yesButton->object().set_active(showYesButton);
  noButton->object().set_active(showNoButton);
  okayButton->object().set_active(showOkayButton);
}

void AlertMessage::ShowTitleBox(const std::string& title) {
  // A title label without a parent box reads as an empty handle here: one error line, no crash.
  const engine::Handle<engine::GameObject> titleBox(titleText->object().parent());
  titleBox->set_active(!title.empty());
}

float AlertMessage::GetCanvasMaxWidth() const {
  const float w = canvasRect->width();
  return w + w * (static_cast<float>(paddingPercentageHorizontal) / -100.0f);
}

void AlertMessage::RegisterCloseEvent() {
  auto trigger = alertPanel->get_component<engine::EventTrigger>();
  if (!trigger) trigger = alertPanel->add_component<engine::EventTrigger>();
  const engine::Handle<AlertMessage> self(this);
  trigger->add_entry(engine::PointerEventType::PointerClick, [self] { self->HideAlert(); });
}

void AlertMessage::UnregisterCloseEvent() {
  if (auto trigger = alertPanel->get_component<engine::EventTrigger>()) {
    trigger->clear_entries();
    engine().destroy(*trigger);
  }
}

engine::Sequence AlertMessage::ShowAndHideAlert(float displayTime) {
  ShowAlertPanel();
  float elapsed = 0.0f;
  // Counts scaled time, so the alert stays up while the game is frozen.
  while (elapsed < displayTime && !showAlertCalled) {
    elapsed += engine::Time::delta_time();
    co_await engine::NextFrame{};
  }
  if (!showAlertCalled) HideAlert();
}
