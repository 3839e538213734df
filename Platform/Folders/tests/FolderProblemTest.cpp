#include <gtest/gtest.h>

#include <filesystem>

#include "FolderProblem.h"
#include "TempFolder.h"

namespace {

using Platform::DescribeFolderProblem;

// What stands in the way of a folder is named, wherever in the path it is.
TEST(FolderProblemTest, NamesThePartInTheWay)
{
    TempFolder base("folder-problem");
    std::filesystem::create_directories(base / "Corvane/Tarsel Preset Editor");
    TempFolder::WriteText(base / "file", "x");
    std::filesystem::create_symlink(base / "file", base / "link-to-file");
    std::filesystem::create_symlink(base / "nothing", base / "dangling");
    std::filesystem::create_directory_symlink(base / "Corvane", base / "link-to-folder");
    struct Row {
        std::string path;
        std::string problem;
    };
    const Row rows[] = {
        {base / "Corvane/Tarsel Preset Editor", ""},
        {base / "Corvane/Tarsel Preset Editor/", ""},
        {base / "link-to-folder/Tarsel Preset Editor", ""},
        {base / "file", base / "file is not a folder"},
        {base / "file/Tarsel Preset Editor", base / "file is not a folder"},
        {base / "link-to-file/Tarsel Preset Editor", base / "link-to-file is not a folder"},
        {base / "dangling/Tarsel Preset Editor", base / "dangling is not a folder"},
        {base / "missing/Tarsel Preset Editor", base / "missing does not exist"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(DescribeFolderProblem(row.path), row.problem);
    }
}

}  // namespace
