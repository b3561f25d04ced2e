/*
 * Calls staticType on each UI component type listed, so that it is registered before a document
 * naming it is loaded, even if no other code has used it yet.
 */
#include "engine/ui/ui_types.h"

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/drag_area.h"
#include "engine/ui/image.h"
#include "engine/ui/key_shortcut.h"
#include "engine/ui/pointer_trigger.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scope_view.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace sl {

// A new UI component needs a line here if documents may name it before code uses it.
void registerUiTypes() {
    Canvas::staticType();
    RectTransform::staticType();
    RectMask::staticType();
    Graphic::staticType();
    Image::staticType();
    KeyShortcut::staticType();
    Text::staticType();
    Button::staticType();
    Slider::staticType();
    PointerTrigger::staticType();
    DragArea::staticType();
    ScopeView::staticType();
}

}  // namespace sl
