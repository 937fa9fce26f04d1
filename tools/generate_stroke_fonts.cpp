// Writes the stroke-font tables of the graphics library from Hershey fonts in the .jhf format
// (Debian package hershey-fonts-data): the triplex, small and sans-serif fonts.
//
// Usage: generate_stroke_fonts TRIPLEX.jhf SMALL.jhf SANS.jhf OUTPUT.inc
//
// A .jhf glyph is a five-digit glyph number, a three-digit count of coordinate pairs, then the
// pairs, each two characters whose offset from 'R' is the coordinate; long glyphs continue on
// further lines. The first pair is the glyph's left and right edge; " R" lifts the pen. The
// files hold the printable ASCII characters from the space on, in order. y grows downwards: the
// capitals stand from -12 to the baseline at 9, descenders reach 16.
// Besides the glyphs, each font gets the band its letters and digits occupy (Top, Bottom).

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int FirstCode = 32;
constexpr int GlyphCount = 95; // ' ' .. '~'

struct Point {
    int x = 0;
    int y = 0;
    bool move = false; // starts a new stroke
};

struct Glyph {
    int left = 0;
    int right = 0;
    std::vector<Point> points;
};

struct Font {
    std::string name;
    std::string source;
    std::vector<Glyph> glyphs;
};

bool fail(const std::string& message) {
    std::cerr << "generate_stroke_fonts: " << message << "\n";
    return false;
}

bool parseGlyph(const std::string& pairs, Glyph& glyph, const std::string& where) {
    if (pairs.size() < 2)
        return fail(where + ": glyph without its edges");
    glyph.left = pairs[0] - 'R';
    glyph.right = pairs[1] - 'R';
    bool pen_up = true;
    for (std::size_t i = 2; i + 1 < pairs.size(); i += 2) {
        if (pairs[i] == ' ' && pairs[i + 1] == 'R') {
            pen_up = true;
            continue;
        }
        const int x = pairs[i] - 'R';
        const int y = pairs[i + 1] - 'R';
        if (x < -60 || x > 60 || y < -60 || y > 60)
            return fail(where + ": coordinate out of range");
        glyph.points.push_back({x, y, pen_up});
        pen_up = false;
    }
    return true;
}

bool readFont(const std::string& path, Font& font) {
    std::ifstream in(path);
    if (!in)
        return fail("cannot read " + path);
    std::string line;
    std::string pairs;
    std::size_t expected = 0;
    int line_number = 0;
    while (std::getline(in, line)) {
        ++line_number;
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
            line.pop_back();
        if (line.empty())
            continue;
        if (pairs.size() >= expected * 2) {
            if (line.size() < 8)
                return fail(path + ":" + std::to_string(line_number) + ": short glyph header");
            expected = static_cast<std::size_t>(std::stoi(line.substr(5, 3)));
            pairs = line.substr(8);
        } else {
            pairs += line;
        }
        if (pairs.size() >= expected * 2) {
            Glyph glyph;
            if (!parseGlyph(pairs.substr(0, expected * 2), glyph,
                            path + ":" + std::to_string(line_number)))
                return false;
            font.glyphs.push_back(std::move(glyph));
        }
    }
    if (font.glyphs.size() < GlyphCount)
        return fail(path + ": " + std::to_string(font.glyphs.size()) + " glyphs, expected " +
                    std::to_string(GlyphCount));
    font.glyphs.resize(GlyphCount);
    const std::size_t slash = path.find_last_of('/');
    font.source = slash == std::string::npos ? path : path.substr(slash + 1);
    return true;
}

void writeFont(std::ostream& out, const Font& font) {
    std::size_t total = 0;
    for (const Glyph& glyph : font.glyphs)
        total += glyph.points.size();
    out << "// " << font.name << " from " << font.source << "\n";
    out << "inline constexpr std::array<StrokePoint, " << total << "> " << font.name
        << "Points = {{\n";
    for (std::size_t g = 0; g < font.glyphs.size(); ++g) {
        const Glyph& glyph = font.glyphs[g];
        if (glyph.points.empty())
            continue;
        out << "    ";
        for (const Point& p : glyph.points)
            out << "{" << p.x << ", " << p.y << ", " << (p.move ? "true" : "false") << "}, ";
        out << "// '" << static_cast<char>(FirstCode + static_cast<int>(g)) << "'\n";
    }
    out << "}};\n";
    out << "static_assert(" << font.name << "Points.size() == " << total << ");\n";
    out << "inline constexpr std::array<StrokeGlyph, " << GlyphCount << "> " << font.name
        << "Glyphs = {{\n";
    std::size_t first = 0;
    for (std::size_t g = 0; g < font.glyphs.size(); ++g) {
        const Glyph& glyph = font.glyphs[g];
        out << "    {" << glyph.left << ", " << glyph.right << ", " << first << ", "
            << glyph.points.size() << "}, // " << FirstCode + static_cast<int>(g) << "\n";
        first += glyph.points.size();
    }
    out << "}};\n";
    out << "static_assert(" << font.name << "Glyphs.size() == " << GlyphCount << ");\n";
    // The band that letters and digits stand in: the top of the capitals (or of the dots on i
    // and j) down to the lowest descender.
    int top = 0;
    int bottom = 0;
    for (std::size_t g = 0; g < font.glyphs.size(); ++g) {
        const int code = FirstCode + static_cast<int>(g);
        if (!std::isalnum(code))
            continue;
        for (const Point& p : font.glyphs[g].points) {
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
    }
    out << "inline constexpr int " << font.name << "Top = " << top << ";\n";
    out << "inline constexpr int " << font.name << "Bottom = " << bottom << ";\n\n";
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: generate_stroke_fonts TRIPLEX.jhf SMALL.jhf SANS.jhf OUTPUT.inc\n";
        return 2;
    }
    std::vector<Font> fonts{
        {  "Triplex", "", {}},
        {    "Small", "", {}},
        {"SansSerif", "", {}}
    };
    for (std::size_t i = 0; i < fonts.size(); ++i)
        if (!readFont(argv[i + 1], fonts[i]))
            return 1;

    std::ostringstream out;
    out << "// generated by tools/generate_stroke_fonts from " << fonts[0].source << ", "
        << fonts[1].source << " and " << fonts[2].source << " — do not edit\n";
    out << "// Hershey stroke fonts (hershey-fonts-data) for the codes " << FirstCode << " to "
        << FirstCode + GlyphCount - 1 << ". A glyph spans left .. right around x = 0;\n"
        << "// y grows downwards; letters and digits stand between Top and Bottom.\n"
        << "// clang-format off\n\n";
    for (const Font& font : fonts)
        writeFont(out, font);
    out << "// clang-format on\n";

    const std::string output = argv[4];
    const std::string temporary = output + ".tmp";
    {
        std::ofstream file(temporary);
        file << out.str();
        if (!file.flush()) {
            fail("cannot write " + temporary);
            return 1;
        }
    }
    if (std::rename(temporary.c_str(), output.c_str()) != 0) {
        fail("cannot rename " + temporary + " to " + output);
        return 1;
    }
    return 0;
}
