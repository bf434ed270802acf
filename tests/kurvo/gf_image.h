// The characters of a GF file as METAFONT wrote them, read through
// gftype -i: each character's black pixels by METAFONT pixel coordinates.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cli_runner.h"

namespace kurvo_test {

struct Character {
    int left = 0, top = 0;  // pixel coordinates of the top-left pixel of the rows
    std::vector<std::string> rows;
    bool black(int x, int y) const {
        const int row = top - y, column = x - left;
        if (row < 0 || row >= static_cast<int>(rows.size()) || column < 0) return false;
        return column < static_cast<int>(rows[row].size()) && rows[row][column] == '*';
    }
    std::size_t black_count() const {
        std::size_t n = 0;
        for (const std::string& row : rows)
            for (char c : row) n += c == '*';
        return n;
    }
    // The number of pieces of black pixels, each pixel joined to its eight
    // neighbours.
    int pieces() const {
        std::vector<std::string> left_to_see = rows;
        int count = 0;
        for (std::size_t r = 0; r < left_to_see.size(); ++r)
            for (std::size_t c = 0; c < left_to_see[r].size(); ++c) {
                if (left_to_see[r][c] != '*') continue;
                ++count;
                std::vector<std::pair<std::size_t, std::size_t>> stack{{r, c}};
                left_to_see[r][c] = ' ';
                while (!stack.empty()) {
                    const auto [y, x] = stack.back();
                    stack.pop_back();
                    for (std::size_t ny = y == 0 ? 0 : y - 1; ny <= y + 1 && ny < left_to_see.size(); ++ny)
                        for (std::size_t nx = x == 0 ? 0 : x - 1; nx <= x + 1 && nx < left_to_see[ny].size(); ++nx)
                            if (left_to_see[ny][nx] == '*') {
                                left_to_see[ny][nx] = ' ';
                                stack.emplace_back(ny, nx);
                            }
                }
            }
        return count;
    }
    // Highest row that holds a black pixel, or INT_MIN for an empty character.
    int highest_black() const {
        for (std::size_t r = 0; r < rows.size(); ++r)
            if (rows[r].find('*') != std::string::npos) return top - static_cast<int>(r);
        return INT32_MIN;
    }
};

// gftype -i shows each character as rows of '*' and ' ' between a line
// giving the lower left corner of the top-left pixel and a closing line.
inline std::map<int, Character> read_gf(const std::string& gf, const kit_test::fs::path& dir) {
    kit_test::RunResult r = kit_test::run_program("/usr/bin/gftype", {"-i", gf}, "", dir);
    EXPECT_EQ(r.status, 0) << r.err;
    std::map<int, Character> characters;
    std::istringstream in(r.out);
    const std::string begin = "beginning of char ";
    const std::string corner = ".<--This pixel's lower left corner is at (";
    std::string line;
    Character* current = nullptr;
    bool in_image = false;
    while (std::getline(in, line)) {
        const std::size_t at = line.find(begin);
        int x, y;
        if (at != std::string::npos) {
            current = &characters[std::stoi(line.substr(at + begin.size()))];
            in_image = false;
        } else if (current != nullptr && !in_image && line.rfind(corner, 0) == 0 &&
                   std::sscanf(line.c_str() + corner.size(), "%d,%d", &x, &y) == 2) {
            current->left = x;
            current->top = y;
            in_image = true;
        } else if (in_image && line.rfind(".<--", 0) == 0) {
            in_image = false;
            current = nullptr;
        } else if (in_image) {
            current->rows.push_back(line);
        }
    }
    return characters;
}

}  // namespace kurvo_test
