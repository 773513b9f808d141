// The update's first steps: which mode the device is in and which boot-loader
// protocol to use.
#include <cctype>
#include <exception>

#include "base/Messages.h"
#include "maintenance/FirmwareUpdater.h"

namespace taleron {

bool IsUpdateLinkSetting(const std::string& settingsText) {
    static const std::string kWanted = "9600,n,8,1";
    if (settingsText.size() != kWanted.size()) return false;
    for (std::size_t i = 0; i < kWanted.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(settingsText[i])) != kWanted[i]) return false;
    return true;
}

bool FirmwareUpdater::RunFirmwareUpdate(bool verify, const std::string& packagePath) {
    try {
        const uint8_t kind = DetectBootProtocol();
        if (kind == 1 || kind == 2) {
            state_->BootProtocolKind = kind;
            return kind == 2 ? UpdateFirmwareRegions(verify, packagePath) : UpdateFirmwareLinear(verify, packagePath);
        }
        // The running firmware was silent: the device waits in its boot loader
        // (after a failed update) or does not answer at all. Neither the boot
        // entry nor the probe of kind B warns about a missing answer.
        link_->blnShowCommFailure = 0;
        EnterBootLoader();
        if (!link_->BootConnect()) {
            link_->blnShowCommFailure = -1;
            ShowMessage(std::string(kCommFailureText) + "\r\n\r\nAlso verify that OK key of device is pressed.",
                        MsgButtons::OK, MsgIcon::Critical, kAppTitle);
            return false;
        }
        bool done;
        if (ProbeBootProtocolB()) {
            state_->BootProtocolKind = 2;
            done = UpdateFirmwareRegions(verify, packagePath);
        } else {
            state_->BootProtocolKind = 1;
            done = UpdateFirmwareLinear(verify, packagePath);
        }
        link_->blnShowCommFailure = -1;
        return done;
    } catch (const std::exception& e) {
        link_->blnShowCommFailure = -1;
        ShowMessage(e.what(), MsgButtons::OK, MsgIcon::None, "");
        return false;
    }
}

}  // namespace taleron
