// The placeholder language, offsets and the graphics-byte transform.

#include "printing/printing.h"

#include "printer_jobs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using printing::PrinterTemplate;
using printing_test::Bytes;
using printing_test::memoryJob;
using printing_test::printerNamed;

// Turns expected text into bytes for comparison. The length comes from the view, so a text with a
// zero byte inside would need an explicit length when the view is made.
Bytes bytesOf(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

TEST(ExpandCommand, PlaceholderFormats) {
    struct Case {
        printing::CommandString command;
        Bytes expected;
    };
    const PrinterTemplate& mx80 = printerNamed("Epson MX-80");
    const std::vector<Case> cases = {
        {   printing::command("1B 'K<CL>'"),{0x1B, 'K', 0x68, 0x01}                                            },
        {       printing::command("'<CH>'"),                {0x01, 0x68}},
        {       printing::command("'<C4>'"),             bytesOf("0360")},
        {       printing::command("'<C5>'"),            bytesOf("00360")},
        {       printing::command("'<C1>'"),              bytesOf("360")},
        {        printing::command("'<C>'"),              bytesOf("360")},
        {       printing::command("'<C0>'"),              bytesOf("360")},
        {       printing::command("'<CA>'"),              bytesOf("360")},
        {       printing::command("'<cl>'"),                {0x68, 0x01}}, // letters and formats are case-folded
        {       printing::command("'<CC>'"),                      {0x68}}, // the low byte only
        {    printing::command("'<W>/<P>'"),          bytesOf("120/120")}, // P = W * bitsPerByte / pinsPerPass
        {printing::command("'<R>x<V>y<H>'"),         bytesOf("60x72y60")},
        {        printing::command("'<Q>'"),               bytesOf("81")}, // another letter stands for its own code
        {printing::command("'a<CL junk>b'"),
         {'a', 0x68, 0x01, 'b'}                                         }, // the placeholder runs to its '>'
        {  printing::command("00 '<C>' 00"), {0x00, '3', '6', '0', 0x00}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        // Each case gets a fresh buffer and job, so values set by one command can't carry into the
        // next. The buffer is declared before the job because the job's sink keeps a pointer to
        // it.
        Bytes out;
        printing::PrintJob job = memoryJob(mx80, &out);
        // 360 is 0x0168, hence 68 01 where the low byte goes first and 01 68 where the high byte
        // does. With 120 data bytes, P is 120 * 8 / 8 = 120.
        job.columns = 360;
        job.dataBytes = 120;
        printing::expandCommand(job, cases[i].command);
        // Output waits in the job's buffer until it is flushed, so comparing before this call
        // would see nothing.
        printing::flushJob(job);
        EXPECT_EQ(job.error, printing::JobError::None);
        EXPECT_EQ(out, cases[i].expected);
    }
}

TEST(ExpandCommand, LineFeedsAndResolutionOfTheLaserJet) {
    const PrinterTemplate& laserJet = printerNamed("HP LaserJet");
    Bytes out;
    printing::PrintJob job = memoryJob(laserJet, &out);
    printing::expandCommand(job, laserJet.initString);
    // V3 sends the 150 after the init string. The YF beside it adds nothing, because yValue hasn't
    // been set yet; once it is 3, the same placeholder sends three line feeds.
    printing::expandCommand(job, printing::command("'<V3>' '<YF>'"));
    job.yValue = 3;
    printing::expandCommand(job, printing::command("'<YF>'"));
    printing::flushJob(job);
    EXPECT_EQ(out, bytesOf("\x1b*t150R150\n\n\n"));
}

TEST(ExpandCommand, UnknownFormatFailsTheJobAndDiscardsEverything) {
    const PrinterTemplate& mx80 = printerNamed("Epson MX-80");
    int writes = 0;
    // The sink counts its calls, which shows that nothing was delivered, not even the bytes
    // buffered before the fault.
    printing::PrintJob job = printing::startJob(mx80, [&](std::span<const std::uint8_t> b) {
        ++writes;
        return b.size();
    });
    printing::sendByte(job, 0x1B);
    printing::expandCommand(job, printing::command("'A<WB>B'"));
    // Bytes sent after the failure must be dropped too, and the flush below must not release the
    // ESC and the A that came before the bad placeholder.
    printing::sendByte(job, 0x40);
    printing::flushJob(job);
    EXPECT_EQ(job.error, printing::JobError::Template);
    EXPECT_EQ(writes, 0);
}

TEST(ExpandCommand, ColourPlanesAndPalette) {
    const PrinterTemplate& paintJet = printerNamed("HP PaintJet");
    Bytes out;
    printing::PrintJob job = memoryJob(paintJet, &out, 18);
    EXPECT_EQ(job.planeCount, 1);
    // U1 has a side effect besides its output: it sends the 4 and raises planeCount from 1 to 4.
    // Commands that depend on the plane count must therefore come after it.
    printing::expandCommand(job, printing::command("'<U1>'"));
    EXPECT_EQ(job.planeCount, 4);
    for (int plane = 1; plane <= 4; ++plane) {
        // Planes count from 1. S sends V while more planes follow and W for the last, so planes 1
        // to 4 give VVVW.
        job.plane = plane;
        printing::expandCommand(job, printing::command("'<S>'"));
    }
    printing::flushJob(job);
    EXPECT_EQ(out, bytesOf("4VVVW"));

    // The job goes on after a flush, so clearing the buffer leaves just the palette for the checks
    // below.
    out.clear();
    printing::expandCommand(job, printing::command("'<T>'"));
    printing::flushJob(job);
    std::string palette(out.begin(), out.end());
    // Each palette entry is three components ending in A, B and C, then the colour number ending
    // in I. Colour 0 is 90, 88, 85.
    EXPECT_TRUE(palette.starts_with("\x1b*v90A\x1b*v88B\x1b*v85C\x1b*v0I\x1b*v5A"));
    EXPECT_NE(palette.find("\x1b*v5A\x1b*v6B\x1b*v36C\x1b*v9I"), std::string::npos); // colour 9
    EXPECT_TRUE(palette.ends_with("I\x1b*v4A\x1b*v4B\x1b*v6C\x1b*v15I"));

    const PrinterTemplate& paintJetXl = printerNamed("HP PaintJet XL");
    out.clear();
    // Video mode 6 gives two planes here, where mode 18 gave four on the PaintJet above.
    printing::PrintJob cga = memoryJob(paintJetXl, &out, 6);
    printing::expandCommand(cga, printing::command("'<Z>'"));
    printing::flushJob(cga);
    EXPECT_EQ(cga.planeCount, 2);
    // After six leading bytes come two colours as 16-bit components, high byte first: 5A 58 55 is
    // 90 88 85, the PaintJet's colour 0, and 4 4 6 is its colour 15.
    EXPECT_EQ(out, (Bytes{0, 0, 2, 8, 8, 8, 0, 0x5A, 0, 0x58, 0, 0x55, 0, 4, 0, 4, 0, 6}));
}

TEST(SendOffset, SegmentsWithAndWithoutUnits) {
    struct Case {
        std::string_view printer;
        Bytes expected;
    };
    // The horizontal move is a count of 12, low byte first. The vertical move is made with the 15
    // line feeds appended below.
    Bytes canon = {0x1B, ':', 0x1B, 'X', 0x0C, 0x00, 0x1B, 'A', 0x04};
    canon.insert(canon.end(), 15, 0x0A);
    const std::vector<Case> cases = {
        {"Canon BJ 10-e Bubble Jet",                           canon},
        {            "Brother HL-8",                              {}}, // no unit: the printer's own origin
        {             "HP LaserJet", bytesOf("\x1b*p300x\x1b*p300Y")},
        {             "HP PaintJet",       bytesOf("\x1b&a720h720V")},
        {             "Epson MX-80",                              {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.printer));
        const PrinterTemplate& t = printerNamed(c.printer);
        Bytes out;
        printing::PrintJob job = memoryJob(t, &out);
        // Offsets are scaled by unit / 100, so an offset of 100 yields the unit itself, such as
        // 300 on the LaserJet and 720 on the PaintJet.
        printing::sendOffset(job, t.offsetString, 100, 100);
        printing::flushJob(job);
        EXPECT_EQ(out, c.expected);
    }
}

TEST(SendOffset, ScalesTheUnitAndStopsAtALoneBar) {
    const PrinterTemplate& laserJet = printerNamed("HP LaserJet");
    Bytes out;
    printing::PrintJob job = memoryJob(laserJet, &out);
    // A double bar separates segments and a single one ends the string. 50 * 300 / 100 gives 150
    // and 250 * 50 / 100 gives 125; the segment with unit 0 sends nothing, not even its y.
    printing::sendOffset(job, printing::command("' 300:<X>x||0:<Y>y||50:<Y>z|100:<X>w'"), 50, 250);
    printing::flushJob(job);
    EXPECT_EQ(out, bytesOf("150x125z"));
    // The scaled values stay in the job. Had the segment after the lone bar been run, xValue would
    // now be 50 * 100 / 100 = 50.
    EXPECT_EQ(job.xValue, 150);
    EXPECT_EQ(job.yValue, 125);
}

TEST(TransformGraphicsByte, TemplateForms) {
    struct Case {
        std::string_view printer;
        std::uint8_t in;
        Bytes expected;
    };
    const std::vector<Case> cases = {
        {       "Epson MX-80", 0x00,       {0x00}},
        {       "Epson MX-80", 0xA5,       {0xA5}},
        {          "DEC LA50", 0x01,       {0xBF}}, // reversed to 80, plus 3F
        {          "DEC LA50", 0x80,       {0x40}}, // the top dot is sixel bit 0
        {           "IDS P80", 0xC0, {0x03, 0x03}}, // reversed to 03, the command prefix: doubled
        {           "IDS P80", 0x00,       {0x00}},
        {     "Tandy DMP 130", 0x80,       {0x81}}, // plus 80
        {"Toshiba P351/P351C", 0xFC,       {0x7F}}, // six dots reversed, 40 set
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.printer) + " " + std::to_string(c.in));
        Bytes out;
        printing::PrintJob job = memoryJob(printerNamed(c.printer), &out);
        // The steps run in a fixed order: reverse, set the mask bits, add, then double a result
        // equal to the escape byte. FC reversed is 3F, and with 40 set it is 7F.
        printing::transformGraphicsByte(job, c.in);
        printing::flushJob(job);
        EXPECT_EQ(out, c.expected);
    }
}

TEST(PrintJob, WritesInBlocksAndFailsOnAShortWrite) {
    const PrinterTemplate& mx80 = printerNamed("Epson MX-80");
    std::vector<std::size_t> blocks;
    printing::PrintJob job = printing::startJob(mx80, [&](std::span<const std::uint8_t> b) {
        blocks.push_back(b.size());
        // The size is recorded first, so this is true during the second call, which reports 1023
        // of 1024 bytes taken.
        return blocks.size() == 2 ? b.size() - 1 : b.size();
    });
    for (int i = 0; i < 3000; ++i)
        printing::sendByte(job, 0x55);
    printing::flushJob(job);
    // 3000 bytes would make blocks of 1024, 1024 and 952. The third never reaches the sink,
    // because the short second write has already failed the job.
    EXPECT_EQ(blocks, (std::vector<std::size_t>{1024, 1024}));
    EXPECT_EQ(job.error, printing::JobError::ShortWrite);
}

TEST(Rounding, HalvesAwayFromZero) {
    // The result is the first number times the second over the third: 5 * 1 / 2 = 2.5 becomes 3,
    // and -2.5 becomes -3 rather than -2.
    EXPECT_EQ(printing::roundedRatio(5, 1, 2), 3);
    EXPECT_EQ(printing::roundedRatio(-5, 1, 2), -3);
    // 575000 / 900 is 638.9, which truncation would make 638.
    EXPECT_EQ(printing::roundedRatio(575, 1000, 900), 639);
    EXPECT_EQ(printing::roundedRatio(800, 72, 100), 576);
}

} // namespace
