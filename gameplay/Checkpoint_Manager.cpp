/*
 * Collects the current level's markers when the scene is created and then steps through them on
 * request. CkPointChilds, CkChildNo and temp belong together: the array, its length and the index
 * of the marker shown.
 */
#include "gameplay/Checkpoint_Manager.h"

#include "gameplay/ProgressKeys.h"
#include "platform/core/Time.h"
#include "platform/prefs/PreferenceStore.h"

engine::Handle<Checkpoint_Manager> Checkpoint_Manager::instPath;

void Checkpoint_Manager::on_create() {
  engine::Time::set_time_scale(1.0f);
  if (!instPath) instPath = this;

  levelNo = engine::PreferenceStore::current().get_int(ProgressKeys::kLevel);
  CkChildNo = 0;
  temp = 0;

  engine::GameObject& parent = *CheckPoint_Parent[levelNo];
  CkPointChilds = engine::Array<Object>(static_cast<std::size_t>(parent.child_count()));
  for (int index = 0; index < parent.child_count(); ++index) {
    CkPointChilds[index] = parent.child(index).handle();
    CkPointChilds[index]->set_active(false);
    ++CkChildNo;
  }
  // The loop has hidden each marker, so exactly one is lit from here on.
  if (CkChildNo > 0) CkPointChilds[0]->set_active(true);
}

// With three markers, two calls move temp from 0 to 2; a third finds 2 + 1 >= 3 and changes
// nothing.
void Checkpoint_Manager::GotoNextCk() {
  // At or past the last marker (or a level without markers) there is nothing to advance to.
  if (temp + 1 >= CkChildNo) return;
  CkPointChilds[temp]->set_active(false);
  ++temp;
  CkPointChilds[temp]->set_active(true);
}

const engine::MethodTable& Checkpoint_Manager::methods() const {
  static const auto table = engine::MethodTable::of<Checkpoint_Manager>({
      {"GotoNextCk", &Checkpoint_Manager::GotoNextCk},
  });
  return table;
}
