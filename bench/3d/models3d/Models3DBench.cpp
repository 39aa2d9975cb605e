// Model reading speed. The model, written by the program into a scratch folder: one mesh of
// 40,000 vertices (position, normal, texture coordinate) in one part of 120,000 indices, one
// material and one node. Binary: Bundle3D load, meshes, materials and nodes against the read of
// the file's bytes. Text: the same against the read of the bytes plus the bare rapidjson parse.
// Rates are in MB/s of file bytes.
#include <rapidjson/document.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "3d/Bundle3D.h"
#include "BenchSupport.h"
#include "platform/FileUtils.h"

namespace {

// Two encoders build the same mesh in memory, one as packed bytes and one as JSON, and setUp
// writes each to disk, keeping path and size in the single object model() hands out. The benchmark
// bodies read those paths back on every iteration and divide the file size by the elapsed time
// through rate(). main ties it together: it has to call setUp before the run, because the bodies
// take their paths from model(), and it names each pair to compare by the exact name the benchmark
// library reports. The files are deleted only after the run.
constexpr int kVertices = 40000;
// Three times kVertices, so the indices walk through the whole vertex list exactly three times.
constexpr int kIndices = 120000;

// Paths and byte counts of the two files. setUp fills them in; until then the paths are empty and
// the sizes zero.
struct Model {
    std::string c3b;
    std::string c3t;
    size_t c3bBytes = 0;
    size_t c3tBytes = 0;
};

Model& model()
{
    static Model m;
    return m;
}

// Appends the four bytes as they lie in memory, so the file takes the byte order of the machine
// that runs the benchmark.
void put32(std::string& out, uint32_t v)
{
    out.append(reinterpret_cast<const char*>(&v), 4);
}

void putFloat(std::string& out, float v)
{
    out.append(reinterpret_cast<const char*>(&v), 4);
}

// A length word and then the characters, with no terminating zero: "part" takes 4 + 4 = 8 bytes.
void putString(std::string& out, const std::string& s)
{
    put32(out, static_cast<uint32_t>(s.size()));
    out += s;
}

// A repeatable number in hundredths from -1.00 to 0.99, so both encoders write the same vertices.
// For i = 1, k = 2: (7 + 26) % 200 = 33, which gives 0.33 - 1 = -0.67.
float value(int i, int k)
{
    return static_cast<float>((i * 7 + k * 13) % 200) / 100.0f - 1.0f;
}

// Builds the three section bodies first, since the table at the head of the file needs their sizes
// to give offsets.
std::string binaryModel()
{
    const char* names[] = {"VERTEX_ATTRIB_POSITION", "VERTEX_ATTRIB_NORMAL", "VERTEX_ATTRIB_TEX_COORD"};
    const int sizes[] = {3, 3, 2};
    std::string mesh;
    put32(mesh, 1);
    put32(mesh, 3);
    for (int a = 0; a < 3; ++a) {
        put32(mesh, sizes[a]);
        putString(mesh, "GL_FLOAT");
        putString(mesh, names[a]);
    }
    // The count is in floats, not vertices or bytes: 40,000 * 8 = 320,000, where 8 is the sum of
    // the attribute sizes 3 + 3 + 2.
    put32(mesh, kVertices * 8);
    for (int i = 0; i < kVertices; ++i)
        for (int k = 0; k < 8; ++k)
            putFloat(mesh, value(i, k));
    put32(mesh, 1);
    putString(mesh, "part");
    put32(mesh, kIndices);
    for (int i = 0; i < kIndices; ++i) {
        // Indices are 16 bits wide. The largest is 39,999, which fits; with kVertices above 65,536
        // the cast would wrap.
        const uint16_t index = static_cast<uint16_t>(i % kVertices);
        mesh.append(reinterpret_cast<const char*>(&index), 2);
    }
    // Two opposite corners. value() stays within -1.00 to 0.99, so they enclose every position.
    for (float b : {-1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f})
        putFloat(mesh, b);

    std::string material;
    put32(material, 1);
    putString(material, "mat");
    for (int i = 0; i < 14; ++i)
        putFloat(material, 0.0f);
    put32(material, 0);

    std::string nodes;
    put32(nodes, 1);
    putString(nodes, "node");
    nodes += '\0';
    // Entries 0, 5, 10 and 15 are the diagonal of a 4 x 4 matrix, so this writes the identity.
    for (int i = 0; i < 16; ++i)
        putFloat(nodes, i % 5 == 0 ? 1.0f : 0.0f);
    put32(nodes, 1);
    // These two names must equal the part name in the mesh section and the material name in the
    // material section, as the node refers to both by name.
    putString(nodes, "part");
    putString(nodes, "mat");
    put32(nodes, 0);
    put32(nodes, 0);
    put32(nodes, 0);

    const std::pair<const char*, std::pair<uint32_t, const std::string*>> sections[] = {
        {"mesh", {34, &mesh}}, {"material", {16, &material}}, {"nodes", {2, &nodes}}};
    std::string directory;
    // Size of everything before the first body: 4 + 2 + 4 fixed bytes, then for each section a
    // length word, its name and two 32-bit numbers. That is 10 + 16 + 20 + 17 = 63, so the mesh
    // starts at byte 63.
    size_t header = 4 + 2 + 4;
    for (const auto& s : sections)
        header += 4 + std::strlen(s.first) + 8;
    // The explicit length keeps the zero byte, at which a plain C string would end.
    std::string out("C3B\0", 4);
    out += '\0';
    out += '\x09';
    put32(out, 3);
    // Offsets count from the start of the file and grow by each body's size, so the bodies must be
    // appended in the same order as the table entries.
    size_t offset = header;
    for (const auto& s : sections) {
        putString(out, s.first);
        put32(out, s.second.first);
        put32(out, static_cast<uint32_t>(offset));
        offset += s.second.second->size();
    }
    for (const auto& s : sections)
        out += *s.second.second;
    return out;
}

std::string textModel()
{
    std::string out = "{\"version\":\"0.9\",\"meshes\":[{\"attributes\":["
                      "{\"size\":3,\"type\":\"GL_FLOAT\",\"attribute\":\"VERTEX_ATTRIB_POSITION\"},"
                      "{\"size\":3,\"type\":\"GL_FLOAT\",\"attribute\":\"VERTEX_ATTRIB_NORMAL\"},"
                      "{\"size\":2,\"type\":\"GL_FLOAT\",\"attribute\":\"VERTEX_ATTRIB_TEX_COORD\"}],"
                      "\"vertices\":[";
    char number[32];
    for (int i = 0; i < kVertices; ++i)
        for (int k = 0; k < 8; ++k) {
            // The comma goes before each number but the very first, where i and k are both 0. Two
            // decimals lose nothing, as value() yields hundredths: the list begins -1.00,-0.87.
            std::snprintf(number, sizeof number, "%s%.2f", i || k ? "," : "", value(i, k));
            out += number;
        }
    out += "],\"parts\":[{\"id\":\"part\",\"type\":\"TRIANGLES\",\"indices\":[";
    for (int i = 0; i < kIndices; ++i) {
        std::snprintf(number, sizeof number, "%s%d", i ? "," : "", i % kVertices);
        out += number;
    }
    out += "]}]}],\"materials\":[{\"id\":\"mat\"}],"
           "\"nodes\":[{\"id\":\"node\",\"parts\":[{\"meshpartid\":\"part\",\"materialid\":\"mat\"}]}]}";
    return out;
}

bool setUp()
{
    // A writable array, not a pointer to a literal, because mkdtemp replaces the X characters in
    // place.
    char folder[] = "/tmp/bench-models3d-XXXXXX";
    if (!mkdtemp(folder))
        return false;
    Model& m = model();
    m.c3b = std::string(folder) + "/model.c3b";
    m.c3t = std::string(folder) + "/model.c3t";
    const std::string binary = binaryModel();
    const std::string text = textModel();
    m.c3bBytes = binary.size();
    m.c3tBytes = text.size();
    for (const auto& [path, bytes] : {std::pair{m.c3b, &binary}, std::pair{m.c3t, &text}}) {
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f)
            return false;
        std::fwrite(bytes->data(), 1, bytes->size(), f);
        std::fclose(f);
    }
    return true;
}

// kIsRate divides the total by the elapsed time: 1.5 MB read 100 times in one second reports 150.
// It is called after the loop, when iterations() covers the whole run.
void rate(benchmark::State& state, size_t bytes)
{
    state.counters["MBps"] = benchmark::Counter(static_cast<double>(bytes) / 1e6 * state.iterations(),
                                                benchmark::Counter::kIsRate);
}

// Creates and destroys a bundle on each call, so opening the file is part of the measured time.
// The steps are chained with &&, so the first to fail ends the reading.
void readModel(const std::string& path)
{
    engine::Bundle3D* bundle = engine::Bundle3D::createBundle();
    engine::MeshDatas meshes;
    engine::MaterialDatas materials;
    engine::NodeDatas nodes;
    const bool ok = bundle->load(path) && bundle->loadMeshDatas(meshes) && bundle->loadMaterials(materials) &&
                    bundle->loadNodes(nodes);
    engine::Bundle3D::destroyBundle(bundle);
    benchmark::DoNotOptimize(ok);
}

void BM_BytesC3b(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::FileUtils::getInstance()->getDataFromFile(model().c3b).getSize());
    rate(state, model().c3bBytes);
}

void BM_ReadC3b(benchmark::State& state)
{
    for (auto _ : state)
        readModel(model().c3b);
    rate(state, model().c3bBytes);
}

void BM_BareC3t(benchmark::State& state)
{
    for (auto _ : state) {
        // The text is read anew on each pass because the in-situ parse overwrites its buffer. It
        // is declared before the document, and so destroyed after it, since the parsed strings
        // point into it.
        std::string text = engine::FileUtils::getInstance()->getStringFromFile(model().c3t);
        rapidjson::Document document;
        document.ParseInsitu<rapidjson::kParseIterativeFlag>(text.data());
        benchmark::DoNotOptimize(document.IsObject());
    }
    rate(state, model().c3tBytes);
}

void BM_ReadC3t(benchmark::State& state)
{
    for (auto _ : state)
        readModel(model().c3t);
    rate(state, model().c3tBytes);
}

} // namespace

int main(int argc, char** argv)
{
    if (!setUp())
        std::fprintf(stderr, "models3d bench: the scratch models could not be written\n");
    // UseRealTime makes the rates count wall time, file reads included. Both settings also become
    // part of the reported names.
    auto timed = [](benchmark::internal::Benchmark* b) {
        b->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
    };
    // Each baseline first, then what is compared with it.
    timed(benchmark::RegisterBenchmark("bytes-c3b", BM_BytesC3b));
    timed(benchmark::RegisterBenchmark("c3b", BM_ReadC3b));
    timed(benchmark::RegisterBenchmark("bare-c3t", BM_BareC3t));
    timed(benchmark::RegisterBenchmark("c3t", BM_ReadC3t));
    // The library appends this to the name of a benchmark with these settings. A change to MinTime
    // or UseRealTime above must be repeated here, or the names no longer match.
    const std::string suffix = "/min_time:1.000/real_time";
    bench::compare("models3d", "c3b" + suffix, "bytes-c3b" + suffix, "MBps");
    bench::compare("models3d", "c3t" + suffix, "bare-c3t" + suffix, "MBps");
    // The cross-fade cases register themselves (CrossFadeBench.cpp).
    bench::compare("models3d", "crossfade/60", "slerp-loop/60");
    // And the skinned sprites (SkinnedSpritesBench.cpp).
    bench::compare("models3d", "skinned/500/min_time:1.000/real_time",
                   "skinned-gl-loop/500/min_time:1.000/real_time", "fps");
    // And the material reader (MaterialReaderBench.cpp).
    bench::compare("models3d", "material-chain/under-48", "material-chain/top", "ms");
    // The library forms these endings from the Args pairs, so {16, 0} is reported as 16/0.
    for (const char* refused : {"16/0", "20/0", "14/1"})
        bench::compare("models3d", std::string("material-chain/refused/") + refused, "material-chain/top",
                       "ms");
    // The result is kept so that the files can be removed before it becomes the exit code.
    const int result = bench::runAndReport(argc, argv);
    std::remove(model().c3b.c_str());
    std::remove(model().c3t.c_str());
    return result;
}
