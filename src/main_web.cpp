// korvane in a web browser: the page gives no command line; the files live in IndexedDB and the
// data files come packaged with the page.
#include <emscripten.h>
#include <unistd.h>

#include <iostream>

#include "app/run.h"
#include "platform/web/web_platform.h"

int main() {
    namespace web = korvane::platform;
    web::mount_web_files();
    // Boards live in the game folder with the games; boards saved by earlier versions of the
    // page stay in this folder, where no list shows them.
    if (chdir(web::kWebWorkingDirectory) != 0) std::cout << "Korvane: no working directory\n";
    auto machine = web::make_web_platform();
    korvane::RunOptions options;
    options.game_folder = web::kWebGameFolder;
    options.data_dirs = {web::kWebDataDir};
    const int status = korvane::run_korvane(*machine, options, std::cout);
    std::cout.flush();
    // The page says that the game has ended, the way a DOS prompt would have come back.
    EM_ASM({ if (Module.onGameEnded) Module.onGameEnded($0); }, status);
    return status;
}
