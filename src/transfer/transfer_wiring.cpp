// The transfer layer's wiring: the system options write the posting
// season's database into the backup settings when the posting season
// changes.
#include "options/system_options.h"
#include "transfer/backup/backup_window.h"

namespace terva {

void WireTransferLayer() {
    SystemOptions().hooks.setBackupDataFile = [](const std::string& file) { BackupWindow().SetBackupFile(file); };
}

}  // namespace terva
