/*
 * Checks how the program's surroundings are presented to code that thinks in Windows terms: a
 * private temporary folder, computer and client names, drive paths and sounds. The tests work on
 * real folders, modes and environment variables. PathMap turns a Windows path into a real one from
 * its table of drives, and Sound uses such a map to decide between playing a file and beeping.
 */
#include "platform/io/environment.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/io/errors.h"
#include "platform/io/path_map.h"
#include "platform/io/sound.h"
#include "tests/support/temp_dir.h"

namespace korva::io {
namespace {

namespace fs = std::filesystem;

TEST(Environment, TemporaryFolderIsPrivate) {
    test::TempDir root;
    // Opens the parent to everyone, so the 0700 found below must come from temp_folder itself and
    // not from a strict parent.
    chmod(root.path().c_str(), 0777);
    Environment env(root.path().string());
    std::string folder = env.temp_folder();
    ASSERT_EQ(folder.back(), '/');
    struct stat st {};
    ASSERT_EQ(lstat(folder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, geteuid());
    EXPECT_EQ(env.temp_folder(), folder) << "found again";

    // Opened to others, or replaced by a link: refused.
    chmod(folder.c_str(), 0755);
    EXPECT_THROW(env.temp_folder(), PathError);
    fs::remove(folder);
    fs::create_directory(root / "elsewhere");
    // The link must take the folder's own name, so the closing slash that temp_folder returns is
    // cut off first.
    fs::create_directory_symlink(root / "elsewhere", folder.substr(0, folder.size() - 1));
    EXPECT_THROW(env.temp_folder(), PathError);
}

TEST(Environment, TemporaryFolderOwnedBySomeoneElseIsRefused) {
    // Only root may give a folder to another user, so the test is skipped for others. The folder
    // is made beforehand under the name temp_folder will look for.
    if (geteuid() != 0) GTEST_SKIP() << "needs to give a folder away";
    test::TempDir root;
    Environment env(root.path().string());
    std::string folder = root / ("korva-" + std::to_string(geteuid()));
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
    EXPECT_THROW(env.temp_folder(), PathError);
}

TEST(Environment, NamesAndFolders) {
    Environment env;
    std::string computer = env.computer_name();
    EXPECT_FALSE(computer.empty());
    EXPECT_LE(computer.size(), 15u);
    EXPECT_EQ(computer.find('.'), std::string::npos);
    // The cast matters: islower is undefined for a negative char, which a byte above 0x7f may be.
    for (char c : computer)
        EXPECT_FALSE(std::islower(static_cast<unsigned char>(c))) << computer;

    setenv("ClientName", "estacao-07", 1);
    EXPECT_EQ(env.client_name(), "estacao-07");
    unsetenv("ClientName");
    unsetenv("CLIENTNAME");
    EXPECT_EQ(env.client_name(), "");

    EXPECT_EQ(env.current_folder(), fs::current_path().string());
    std::string program = env.program_folder();
    EXPECT_EQ(program.back(), '/');
    EXPECT_TRUE(fs::exists(program + "platform-io-environment"));
}

TEST(PathMap, MapsWindowsPaths) {
    test::TempDir dir;
    fs::path old = fs::current_path();
    fs::current_path(dir.path());
    // Read back after the change, since the system may report the temporary folder with its links
    // resolved.
    std::string cwd = fs::current_path().string();
    PathMap paths;
    paths.set_drive('c', "/srv/korva/c/");
    paths.set_drive('D', "/mnt/dados");
    struct Case {
        const char* windows;
        std::string real;
    };
    // Dots are resolved within the drive and cannot climb out of it: C:\..\..\etc\passwd ends at
    // /srv/korva/c/etc/passwd. A leading backslash without a drive means C, while a leading slash
    // marks a path that is already real and only has its backslashes turned.
    const std::vector<Case> table = {
        {"c:\\work\\Erro.wav", "/srv/korva/c/work/Erro.wav"},
        {"C:\\TEMP\\KORVA\\", "/srv/korva/c/TEMP/KORVA/"},
        {"C:/TEMP/x.txt", "/srv/korva/c/TEMP/x.txt"},
        {"d:\\etiquetas\\..\\a.grf", "/mnt/dados/a.grf"},
        {"C:\\..\\..\\etc\\passwd", "/srv/korva/c/etc/passwd"},
        {"C:\\", "/srv/korva/c/"},
        {"\\work\\ok.wav", "/srv/korva/c/work/ok.wav"},
        {".\\PORT.INI", cwd + "/PORT.INI"},
        {"PORT.INI", cwd + "/PORT.INI"},
        {"sub\\.\\PORTLEITOR.INI", cwd + "/sub/PORTLEITOR.INI"},
        {"/var/lib/korva/x", "/var/lib/korva/x"},
        {"/tmp/k/BRONTAVI\\PORT.INI", "/tmp/k/BRONTAVI/PORT.INI"},
    };
    for (const auto& c : table)
        EXPECT_EQ(paths.map(c.windows), c.real) << c.windows;
    EXPECT_THROW(paths.map("E:\\x"), PathError);
    EXPECT_THROW(paths.map("\\\\servidor\\share\\x"), PathError);
    paths.remove_drive('D');
    EXPECT_THROW(paths.map("D:\\x"), PathError);
    // The working folder belongs to the whole process, so later tests would otherwise start in
    // this one's temporary folder.
    fs::current_path(old);
}

TEST(PathMap, DefaultDriveIsUnderHome) {
    PathMap paths;
    const char* home = getenv("HOME");
    if (!home) GTEST_SKIP() << "HOME is not set";
    EXPECT_EQ(paths.map("c:\\work\\Erro.wav"), std::string(home) + "/.korva/c/work/Erro.wav");
}

TEST(Sound, PlaysAnExistingFileElseBeeps) {
    test::TempDir dir;
    fs::create_directory(dir / "work");
    std::ofstream(dir / "work/Erro.wav") << "RIFF";
    PathMap paths;
    paths.set_drive('C', dir.path().string());
    RecordingSound backend;
    Sound sound(backend, paths);
    EXPECT_TRUE(sound.exists("c:\\work\\Erro.wav"));
    EXPECT_FALSE(sound.exists("c:\\work\\chimes.wav"));
    EXPECT_FALSE(sound.exists("c:\\work"));
    sound.play("c:\\work\\Erro.wav");
    sound.play("c:\\work\\chimes.wav");
    // A drive without a mapping must end in a beep; the PathError of the map may not reach the
    // caller.
    sound.play("Q:\\unmapped.wav");
    sound.beep();
    EXPECT_EQ(backend.played, (std::vector<std::string>{"play " + (dir / "work/Erro.wav"), "beep",
                                                        "beep", "beep"}));
}

}  // namespace
}  // namespace korva::io
