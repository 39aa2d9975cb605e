# 1,000 boxes falling onto a ground plane: the engine's world step, without and with node syncs,
# against Bullet's own world stepped the same way in the same run.
engine_bench(NAME physics3d SOURCES ${CMAKE_CURRENT_LIST_DIR}/Physics3DBench.cpp DEPS engine_physics3d)
