// EventAssetsManagerEx: one outcome, error or progress step of a hot-update asset manager,
// dispatched synchronously under the manager's own event name. Built on the stack for one
// dispatch: a listener must not keep the pointer after it returns.
#pragma once

#include <string>

#include "foundation/events/EventCustom.h"

namespace engine {
namespace extension {

class AssetsManagerEx;

class EventAssetsManagerEx : public EventCustom {
public:
    enum EventCode {
        LOCAL_MANIFEST_MISSING = 0,
        MANIFEST_DOWNLOAD_ERROR = 1,
        MANIFEST_PARSE_ERROR = 2,
        UPDATE_FOUND = 3,
        ALREADY_CURRENT = 4,
        PROGRESS = 5,
        ASSET_DOWNLOADED = 6,
        ASSET_ERROR = 7,
        UPDATE_DONE = 8,
        UPDATE_INCOMPLETE = 9,
        UNPACK_ERROR = 10,
    };
    using UpdateEventCode = EventCode;

    EventAssetsManagerEx(const std::string& eventName, AssetsManagerEx* manager, const EventCode& code,
                         float percent = 0, float percentByFile = 0, const std::string& assetId = "",
                         const std::string& message = "", int curleCode = 0, int curlmCode = 0);
    ~EventAssetsManagerEx() override;

    int getEventCode() const { return _code; }
    AssetsManagerEx* getAssetsManagerEx() const { return _manager; }
    const std::string& getMessage() const { return _message; }
    const std::string& getAssetId() const { return _assetId; }
    int getCURLECode() const { return _curleCode; }
    int getCURLMCode() const { return _curlmCode; }
    float getPercent() const { return _percent; }
    float getPercentByFile() const { return _percentByFile; }

private:
    EventCode _code;
    AssetsManagerEx* _manager;
    std::string _message;
    std::string _assetId;
    int _curleCode;
    int _curlmCode;
    float _percent;
    float _percentByFile;
};

} // namespace extension
} // namespace engine
