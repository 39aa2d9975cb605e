// The classes of the editor-content library that the object factory makes by name (the editor
// components, the scene readers). Their records are static objects of this library and are only
// kept by the linker when their object file is linked for another reason; the reader lookup calls
// registerStudioClasses() before it asks the factory, which names every record and so keeps them.
#pragma once

namespace studio {

// Registers every class of this library with ObjectFactory, and the widget classes its readers
// build. Safe to call any number of times; not from a static initialiser (the records may not be
// constructed yet).
void registerStudioClasses();

} // namespace studio
