// The widget classes that the object factory makes by name ("Widget", "Layout", "ScrollView").
// Their records are static objects of this library, and the linker keeps a record only when its
// object file is linked for another reason; whatever creates widgets by name calls
// registerWidgetClasses() first, which names every record and so keeps them all.
#pragma once

namespace engine::ui {

// Registers every widget class of this library with ObjectFactory. Safe to call any number of
// times; not from a static initialiser (the records may not be constructed yet).
void registerWidgetClasses();

} // namespace engine::ui
