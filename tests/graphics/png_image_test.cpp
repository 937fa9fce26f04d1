/*
 * Writes palette pictures to disk, reads them back and checks both the pixels and the folder
 * around them. Each test works in a folder of its own that starts empty, so a listing shows any
 * stray file a write leaves behind. Besides plain round trips, the tests cover failed and
 * interrupted writes, which must keep the earlier picture, and targets that are links or pipes.
 */
#include "graphics/png_image.h"
#include "tests/support/interrupted_write.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

class PngFile : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test name keep tests that run at the same time apart. Removing
        // the folder first clears what an earlier run with the same id may have left.
        dir_ = fs::path(::testing::TempDir()) /
               ("png_test_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

// Every colour, in a pattern that tells rows and columns apart.
std::vector<std::uint8_t> pattern(int width, int height) {
    // Pixels lie row by row. A step right adds 1 and a step down adds 3, modulo 16, so pixel (2,
    // 1) holds 5.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[static_cast<std::size_t>(y * width + x)] =
                static_cast<std::uint8_t>((x + 3 * y) % 16);
    return pixels;
}

TEST_F(PngFile, RoundTripKeepsEveryPaletteNumber) {
    // A width of 37 is no multiple of 8 and differs from the height, so mistakes in row packing or
    // swapped sides would show.
    const std::vector<std::uint8_t> pixels = pattern(37, 11);
    const std::string path = (dir_ / "chart.png").string();
    const graphics::PngResult written = graphics::writePng(path, {37, 11, pixels});
    ASSERT_EQ(written.status, graphics::PngStatus::Ok) << written.message;
    EXPECT_TRUE(written.message.empty());

    const graphics::PngImage image = graphics::readPng(path);
    ASSERT_EQ(image.status, graphics::PngStatus::Ok) << image.message;
    EXPECT_EQ(image.width, 37);
    EXPECT_EQ(image.height, 11);
    EXPECT_EQ(image.pixels, pixels);

    // A palette image (colour type 3 in the header), and nothing else left in the folder.
    std::ifstream file(path, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file), {}};
    // The signature takes 8 bytes, the chunk's length and type 8, width and height 8 and the bit
    // depth 1, which puts the colour type at offset 25.
    ASSERT_GT(bytes.size(), 26u);
    EXPECT_EQ(bytes[25], 3);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(PngFile, ReplacesAnExistingFile) {
    const std::string path = (dir_ / "chart.png").string();
    std::ofstream(path) << "old";
    const std::vector<std::uint8_t> pixels = pattern(4, 4);
    ASSERT_EQ(graphics::writePng(path, {4, 4, pixels}).status, graphics::PngStatus::Ok);
    EXPECT_EQ(graphics::readPng(path).pixels, pixels);
}

TEST_F(PngFile, FailuresSayWhatAndLeaveNoFile) {
    const std::vector<std::uint8_t> pixels = pattern(4, 4);
    const std::string missing = (dir_ / "no-such-folder" / "chart.png").string();
    const graphics::PngResult result = graphics::writePng(missing, {4, 4, pixels});
    EXPECT_EQ(result.status, graphics::PngStatus::CannotCreate);
    EXPECT_NE(result.message.find(missing), std::string::npos);
    EXPECT_FALSE(fs::exists(missing));

    EXPECT_EQ(graphics::writePng((dir_ / "empty.png").string(), {}).status,
              graphics::PngStatus::EmptyImage);
    EXPECT_TRUE(fs::is_empty(dir_));

    const std::string text = (dir_ / "text.png").string();
    std::ofstream(text) << "not a picture";
    const graphics::PngImage image = graphics::readPng(text);
    EXPECT_EQ(image.status, graphics::PngStatus::CannotRead);
    EXPECT_NE(image.message.find(text), std::string::npos);
}

TEST_F(PngFile, KilledOrRefusedMidWriteKeepsTheOldPicture) {
    using test_support::Interruption;
    const std::string path = (dir_ / "chart.png").string();
    const std::vector<std::uint8_t> old = pattern(4, 4);
    ASSERT_EQ(graphics::writePng(path, {4, 4, old}).status, graphics::PngStatus::Ok);
    // This picture has to encode to more than 300 bytes, or the limit below would not cut the
    // write short.
    const std::vector<std::uint8_t> bigger = pattern(640, 480);
    const auto write = [&] {
        return graphics::writePng(path, {640, 480, bigger}).status == graphics::PngStatus::Ok;
    };
    EXPECT_TRUE(
        test_support::writeWithFileLimit(300, Interruption::Refused, write).reportedFailure);
    EXPECT_EQ(graphics::readPng(path).pixels, old);
    EXPECT_EQ(test_support::namesIn(dir_), std::vector<std::string>{"chart.png"});
    // After the kill the old picture is checked but the folder is not listed again, since a killed
    // writer cannot tidy up after itself.
    EXPECT_TRUE(test_support::writeWithFileLimit(300, Interruption::Killed, write).killedInWrite);
    EXPECT_EQ(graphics::readPng(path).pixels, old);
}

TEST_F(PngFile, LinksAreWrittenThroughAndFifosDirectly) {
    const std::vector<std::uint8_t> pixels = pattern(8, 2);
    std::ofstream(dir_ / "target.png") << "old";
    // The relative target is resolved from the link's own folder. Renaming a new file onto the
    // link's path would replace the link and leave the target old, which the two checks below
    // would catch.
    fs::create_symlink("target.png", dir_ / "link.png");
    ASSERT_EQ(graphics::writePng((dir_ / "link.png").string(), {8, 2, pixels}).status,
              graphics::PngStatus::Ok);
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.png"));
    EXPECT_EQ(graphics::readPng((dir_ / "target.png").string()).pixels, pixels);

    const fs::path fifo = dir_ / "pipe.png";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string heard;
    // Opening a pipe for writing waits for a reader, so this thread has to be started before
    // writePng is called. It reads until the writer closes its end, and join must come before
    // heard is examined.
    std::thread reader([&] {
        std::ifstream in(fifo, std::ios::binary);
        heard.assign(std::istreambuf_iterator<char>(in), {});
    });
    const graphics::PngResult result = graphics::writePng(fifo.string(), {8, 2, pixels});
    reader.join();
    EXPECT_EQ(result.status, graphics::PngStatus::Ok) << result.message;
    EXPECT_EQ(heard, graphics::encodePng({8, 2, pixels}).value_or("none"));
    EXPECT_TRUE(fs::is_fifo(fifo));
}

} // namespace
