// Shared by the editor-file tests: the fixtures folder of these tests as a search path for as long
// as an object lives, their fixture bytes, legacy JSON parsed, sizes as vectors, and an action
// timeline as text.
#pragma once

#include <cstring>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include <flatbuffers/flatbuffers.h>
#include <rapidjson/document.h>
#include <tinyxml2.h>

#include "foundation/math/Geometry.h"
#include "platform/FileUtils.h"
#include "studio/readers/BinaryJsonLoader.h"
#include "studio/readers/NodeReaderProtocol.h"
#include "studio/timeline/ActionTimeline.h"
#include "support/TestSupport.h"

namespace studiotest {

inline std::string fixture(const std::string& name)
{
    return test::fixturesDir() + "/studio/" + name;
}

inline std::string fixtureBytes(const std::string& name)
{
    return test::readFile(fixture(name));
}

// Legacy JSON text as a document.
inline rapidjson::Document parsed(const std::string& json)
{
    rapidjson::Document document;
    document.Parse(json.c_str());
    return document;
}

// A size as a vector: (width, height).
inline engine::Vec2 dims(const engine::Size& size)
{
    return engine::Vec2(size.width, size.height);
}

// Puts `folders` in front of the search paths and restores the old ones on destruction.
class SearchPaths {
public:
    explicit SearchPaths(const std::vector<std::string>& folders)
        : _old(engine::FileUtils::getInstance()->getSearchPaths())
    {
        std::vector<std::string> paths = folders;
        paths.insert(paths.end(), _old.begin(), _old.end());
        engine::FileUtils::getInstance()->setSearchPaths(paths);
    }
    ~SearchPaths()
    {
        engine::FileUtils::getInstance()->setSearchPaths(_old);
        engine::FileUtils::getInstance()->purgeCachedEntries();
    }

private:
    std::vector<std::string> _old;
};

// The option table that `reader` writes for one editor element (XML text), finished as a buffer
// of its own. verified() is the reader's own check of it.
class BuiltOptions {
public:
    BuiltOptions(studio::NodeReaderProtocol* reader, const std::string& xml) : _reader(reader)
    {
        _document.Parse(xml.c_str(), xml.size());
        const tinyxml2::XMLElement* element = _document.RootElement();
        if (!element)
            return;
        const uint32_t offset = reader->buildOptions(element, &_builder);
        if (offset == 0)
            return;
        _builder.Finish(flatbuffers::Offset<void>(offset));
        _table = flatbuffers::GetRoot<flatbuffers::Table>(_builder.GetBufferPointer());
    }
    const flatbuffers::Table* table() const { return _table; }
    template <typename Table> const Table* as() const { return reinterpret_cast<const Table*>(_table); }
    bool verified() const
    {
        flatbuffers::Verifier verifier(_builder.GetBufferPointer(), _builder.GetSize());
        return _table && _reader->verifyOptions(verifier, _table);
    }

private:
    studio::NodeReaderProtocol* _reader;
    tinyxml2::XMLDocument _document;
    flatbuffers::FlatBufferBuilder _builder;
    const flatbuffers::Table* _table = nullptr;
};

// An option table written by flatc as a fixture (options_*.bin), kept at an aligned address.
// verifiedBy() is a reader's own check of it.
class FixtureTable {
public:
    explicit FixtureTable(const std::string& name)
    {
        const std::string bytes = fixtureBytes(name);
        _size = bytes.size();
        _words.resize(bytes.size() / sizeof(uint64_t) + 1);
        std::memcpy(_words.data(), bytes.data(), bytes.size());
    }
    const flatbuffers::Table* table() const
    {
        return _size ? flatbuffers::GetRoot<flatbuffers::Table>(_words.data()) : nullptr;
    }
    template <typename Table> const Table* as() const { return reinterpret_cast<const Table*>(table()); }
    bool verifiedBy(const studio::NodeReaderProtocol* reader) const
    {
        flatbuffers::Verifier verifier(reinterpret_cast<const uint8_t*>(_words.data()), _size);
        return table() && reader->verifyOptions(verifier, table());
    }

private:
    std::vector<uint64_t> _words;
    size_t _size = 0;
};

// A fixture of the old binary tree (widget_properties.bin unless named), its members found by
// name; a member it lacks fails the test and is null.
class BinaryProperties {
public:
    explicit BinaryProperties(const std::string& name = "widget_properties.bin") : _bytes(fixtureBytes(name))
    {
        _read = _loader.readBuffer(reinterpret_cast<const uint8_t*>(_bytes.data()), _bytes.size(), name);
    }
    bool read() const { return _read; }
    studio::BinaryJsonLoader* loader() { return &_loader; }
    studio::BinaryJsonNode* member(const std::string& name)
    {
        studio::BinaryJsonNode* root = _read ? _loader.getRootNode() : nullptr;
        for (int i = 0; root && i < root->getChildCount(&_loader); ++i)
            if (name == root->getChildren(&_loader)[i].getName(&_loader))
                return &root->getChildren(&_loader)[i];
        ADD_FAILURE() << "no member " << name;
        return nullptr;
    }

private:
    std::string _bytes;
    studio::BinaryJsonLoader _loader;
    bool _read = false;
};

inline std::string frameValue(const studio::timeline::Frame* frame)
{
    std::ostringstream out;
    if (auto* f = dynamic_cast<const studio::timeline::VisibleFrame*>(frame))
        out << "visible " << f->isVisible();
    else if (auto* f = dynamic_cast<const studio::timeline::PositionFrame*>(frame))
        out << "position " << f->getX() << "," << f->getY();
    else if (auto* f = dynamic_cast<const studio::timeline::RotationSkewFrame*>(frame))
        out << "rotation skew " << f->getSkewX() << "," << f->getSkewY();
    else if (auto* f = dynamic_cast<const studio::timeline::ScaleFrame*>(frame))
        out << "scale " << f->getScaleX() << "," << f->getScaleY();
    else if (auto* f = dynamic_cast<const studio::timeline::AnchorPointFrame*>(frame))
        out << "anchor " << f->getAnchorPoint().x << "," << f->getAnchorPoint().y;
    else if (auto* f = dynamic_cast<const studio::timeline::ColorFrame*>(frame))
        out << "colour " << int(f->getColor().r) << "," << int(f->getColor().g) << ","
            << int(f->getColor().b);
    else if (auto* f = dynamic_cast<const studio::timeline::AlphaFrame*>(frame))
        out << "alpha " << int(f->getAlpha());
    else if (auto* f = dynamic_cast<const studio::timeline::ZOrderFrame*>(frame))
        out << "z " << f->getZOrder();
    else if (auto* f = dynamic_cast<const studio::timeline::EventFrame*>(frame))
        out << "event '" << f->getEvent() << "'";
    else if (auto* f = dynamic_cast<const studio::timeline::TextureFrame*>(frame))
        out << "texture '" << f->getTextureName() << "'";
    else if (auto* f = dynamic_cast<const studio::timeline::InnerActionFrame*>(frame))
        out << "inner " << f->getInnerActionType() << " '" << f->getAnimationName() << "' "
            << f->getSingleFrameIndex() << " " << f->getStartFrameIndex() << ".." << f->getEndFrameIndex();
    else if (auto* f = dynamic_cast<const studio::timeline::BlendFuncFrame*>(frame))
        out << "blend " << f->getBlendFunc().src << "," << f->getBlendFunc().dst;
    else
        out << typeid(*frame).name();
    return out.str();
}

// Every timeline of an action with its frames, one line each, as text.
inline std::string dumpAction(const studio::timeline::ActionTimeline* action)
{
    std::ostringstream out;
    out << "duration " << action->getDuration() << " speed " << action->getTimeSpeed() << "\n";
    for (const studio::timeline::Timeline* timeline : action->getTimelines()) {
        out << "tag " << timeline->getActionTag() << "\n";
        for (const studio::timeline::Frame* frame : timeline->getFrames()) {
            out << " " << frame->getFrameIndex() << (frame->isTween() ? " tween " : " still ")
                << frameValue(frame);
            if (frame->getTweenType() != 0)
                out << " ease " << frame->getTweenType();
            for (float param : frame->getEasingParams())
                out << " " << param;
            out << "\n";
        }
    }
    return out.str();
}

} // namespace studiotest
