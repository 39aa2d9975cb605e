// The readers of tab controls ("TabControl"), which only scene files and the editor's XML hold:
// TabControlReader writes and builds the control with its tabs, TabHeaderReader the header of one
// tab, TabItemReader the entry of one tab (its header and its page, a node tree of its own). Only
// TabControlReader is found by name. Unlike the widget readers, the control and its headers take
// the common widget options after their own.
#pragma once

#include "studio/readers/NodeReader.h"

class TabHeaderReader : public engine::Ref, public studio::NodeReaderProtocol {
public:
    static TabHeaderReader* getInstance();

    uint32_t buildOptions(const tinyxml2::XMLElement* objectData,
                          flatbuffers::FlatBufferBuilder* builder) override;
    void applyOptions(engine::Node* node, const flatbuffers::Table* options) override;
    // A header with its own options and then the common ones.
    engine::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;
};

class TabItemReader : public engine::Ref, public studio::NodeReaderProtocol {
public:
    static TabItemReader* getInstance();

    // The TabItemOptions of one tab element: its "Header" and its "Container", whose page also
    // holds the nodes of the tab's "Children".
    flatbuffers::Offset<studio::csb::TabItemOptions>
    buildTabItemOptions(const tinyxml2::XMLElement* tab, flatbuffers::FlatBufferBuilder* builder);

    // A tab entry is no node: these write nothing, apply nothing and make nothing.
    void applyOptions(engine::Node* node, const flatbuffers::Table* options) override;
    engine::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    uint32_t buildOptions(const tinyxml2::XMLElement* objectData,
                          flatbuffers::FlatBufferBuilder* builder) override;
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;
};

class TabControlReader : public engine::Ref, public studio::NodeReaderProtocol {
    STUDIO_READER_DECLARE(TabControlReader)

public:
    uint32_t buildOptions(const tinyxml2::XMLElement* objectData,
                          flatbuffers::FlatBufferBuilder* builder) override;
    // Builds and inserts every tab (the pages through the scene loader, so only during a load),
    // then selects the stored tab.
    void applyOptions(engine::Node* node, const flatbuffers::Table* options) override;
    engine::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    // The table, and the option tables of every tab's page as the readers of their classes.
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;
};
