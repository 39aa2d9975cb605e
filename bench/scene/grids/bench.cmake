# A full-view 3D grid effect (waves) over the moving-sprites scene at three grid sizes, against
# the same scene drawn without a grid in the same run, on the headless view.
engine_bench(NAME grids SOURCES ${CMAKE_CURRENT_LIST_DIR}/GridsBench.cpp DEPS engine_director)
