# The widgets' costs: 500 nine-slice sprites moving as the moving-sprites workload against 500
# plain sprites of the same texture and size; and widget.isEnabled() called from a script against
# a native that does nothing; 500 nine-slice buttons in a scroll view scrolled every frame against
# as many plain sprites moved over that area; 1,000 text widgets whose strings change every frame
# against 1,000 labels; a relative chain of 100 widgets, in child order and reversed, against a
# vertical box of the same widgets; a scroll view of 1,000 sprites scrolled every frame against the
# same sprites moved by a loop.
engine_bench(NAME widgets SOURCES ${CMAKE_CURRENT_LIST_DIR}/WidgetsBench.cpp DEPS engine_scripting)
