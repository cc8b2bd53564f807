#pragma once
// What the backup and transfer tests set up alike: a services file with a
// folder service (and, when asked, a plain FTP service where nothing
// listens), and a list of one file sent zipped and got back.
#include <filesystem>
#include <fstream>
#include <string>

#include "base/paths/file_paths.h"
#include "comms/transfer/ftp_service.h"
#include "db/quillon.h"
#include "support/test_program.h"
#include "transfer/run/transfer_window.h"

namespace terva::test {

// Writes the services file: `folderService` serves <home>/server/htdocs;
// `deadFtpService`, unless empty, is FTP to port 1 of 127.0.0.1. Returns the
// server's folder (<home>/server).
inline std::string WriteFolderServices(TestProgram& program, const std::string& folderService,
                                       const std::string& deadFtpService = "") {
    std::filesystem::create_directories(std::filesystem::path(SharedFullPath("x")).parent_path());
    const std::string server = program.Home() + "server";
    std::filesystem::create_directories(server + "/htdocs");
    FTPService s;
    s.Name = folderService;
    s.ServerName = server;
    s.InitialFolder = "htdocs";
    s.Protocol = ProtocolFolder;
    std::ofstream out(SharedFullPath(kServicesFileName), std::ios::binary);
    out << ServiceLine(s) << "\r\n";
    if (!deadFtpService.empty()) {
        FTPService dead = s;
        dead.Name = deadFtpService;
        dead.ServerName = "127.0.0.1";
        dead.Port = "1";
        dead.Protocol = ProtocolFtp;
        out << ServiceLine(dead) << "\r\n";
    }
    return server;
}

// A small season file at the path below the program's home, its one table
// holding the note: a backup takes only a whole database for its data file.
inline std::string WriteSeasonFile(TestProgram& program, const std::string& relative, const std::string& note) {
    const std::string file = program.Home() + relative;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    std::filesystem::remove(file);
    Database db;
    if (CreateDatabaseFile(file, db)) {
        db->Exec("CREATE TABLE SITES (SITE INTEGER, NAME TEXT)");
        db->Exec("INSERT INTO SITES VALUES (1, '" + note + "')");
    }
    CloseDatabase(file);
    return file;
}

// The file as the one record of the list, to get, send and zip, and the run
// set to send.
inline void ListToSendZippedAndGetBack(TransferLogic& t, const std::string& file) {
    t.AddNew(file);
    t.list.Record(1).SendFlag = 1;
    t.list.Record(1).GetFlag = 1;
    t.list.Record(1).ZipFlag = 1;
    t.FixAllFiles();
    t.Direction = 0;
}

}  // namespace terva::test
