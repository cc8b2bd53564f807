// The transfer layer's wiring: the system options write the posting
// season's database into the backup settings when the posting season
// changes, and a report's web build packs its KML files with the program's
// archive writer.
#include <memory>

#include "options/system_options.h"
#include "reports/web/web_build.h"
#include "transfer/backup/backup_window.h"
#include "transfer/zip/czip.h"

namespace terva {

namespace {

// The web build's archive over CZip: files by their names alone.
class KmzArchive : public IKmzArchive {
public:
    int AddFilesToZip(const std::string& file, bool recurse) override {
        zip_.AddFilesToZip(file, recurse ? 1 : 0);
        return zip_.FilesToZipCount();
    }
    void SetZipFileName(const std::string& path) override { zip_.ZipFileName(path); }
    bool Add(bool savePaths) override { return zip_.Add(savePaths ? 1 : 0); }

private:
    CZip zip_;
};

}  // namespace

void WireTransferLayer() {
    SystemOptions().hooks.setBackupDataFile = [](const std::string& file) { BackupWindow().SetBackupFile(file); };
    WebBuildHooksOf().makeKmzArchive = [] { return std::make_unique<KmzArchive>(); };
}

}  // namespace terva
