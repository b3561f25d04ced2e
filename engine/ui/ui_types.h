// Makes the UI's component types known to scene documents by name: Canvas, RectTransform, Graphic, Image,
// Text, Button, Slider, PointerTrigger, DragArea. A type registers itself the first time it is used; a
// program that loads documents naming them calls this once at start-up.
// Depends on: nothing.
#pragma once

namespace sl {

void registerUiTypes();

}  // namespace sl
