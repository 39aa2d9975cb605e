# Sound effects mixed through the experimental audio engine over a loopback device, against OpenAL
# Soft mixing the same buffers on the same kind of device when called directly.
engine_bench(NAME audio SOURCES ${CMAKE_CURRENT_LIST_DIR}/AudioBench.cpp DEPS engine_audio)
target_compile_definitions(bench_audio PRIVATE
    ENGINE_AUDIO_BENCH_FIXTURE="${PROJECT_SOURCE_DIR}/tests/fixtures/audio/sine440.wav")
