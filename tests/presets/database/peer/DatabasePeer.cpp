// A second process on a preset database, driven line by line through its standard input: "tick" runs
// the database's timer, "ready" runs it until its own scan is done, "lock" asks for the lock, "slowscan"
// starts a slow full rescan, "bank OLD NEW" renames a bank in every preset, "quit" ends (stopping a
// running scan). Each answer is one line.
#include "presets/database/ZQ_PresetDatabase.h"
#include "presets/database/ZQ_PresetDatabaseImpl.h"
#include "presets/database/ZQ_PresetManagerImpl.h"

#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

int main(int argc, char** argv)
{
    if (argc != 4)
    {
        std::fprintf(stderr, "usage: %s database tags-text nks-mapping\n", argv[0]);
        return 2;
    }
    ZQ_PresetManagerImpl manager;
    std::shared_ptr<ZQ_Presets::Database> database = manager.openDatabase(argv[1]);
    const bool setUp = manager.setupDatabase(database, argv[2], argv[3], false, false, false);
    ZQ_Presets::Database::Impl& impl = database->getImpl();
    std::cout << "setup " << setUp << " state " << impl.getState() << " lock " << impl.holdsLock()
              << std::endl;
    for (std::string command; std::getline(std::cin, command) && command != "quit";)
    {
        if (command == "tick")
        {
            impl.timerCallback();
            std::cout << "state " << impl.getReportedState() << std::endl;
        }
        else if (command == "ready")
        {
            for (int tick = 0; tick < 3000 && (impl.getReportedState() != 6 || impl.isScanning()); ++tick)
            {
                impl.timerCallback();
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            std::cout << "state " << impl.getReportedState() << std::endl;
        }
        else if (command == "lock")
            std::cout << "lock " << impl.takeLock() << std::endl;
        else if (command == "slowscan")
            std::cout << "scan " << impl.startRescan(false, true, ZQ_Presets::fullScan) << " flag "
                      << impl.getScanState() << std::endl;
        else if (command.rfind("bank ", 0) == 0)
        {
            std::istringstream words(command.substr(5));
            std::string oldName, newName;
            words >> oldName >> newName;
            impl.updateBankName(7, oldName, newName);
            std::cout << "counter " << impl.getChangeCounter() << std::endl;
        }
        else
            std::cout << "unknown " << command << std::endl;
    }
    return 0;
}
