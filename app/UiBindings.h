#pragma once

namespace haulroute {

class MethodBindings;

// Lists the game's bindable methods: the public methods of its behaviours that take nothing, one text or
// one whole number, the way the scenes' buttons, sliders and level pickers call them.
void register_ui_bindings(MethodBindings& bindings);

}  // namespace haulroute
