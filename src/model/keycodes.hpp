#pragma once
// KeyCode values as read_key returns them: characters as themselves, extended keys as 128 + scan code.

namespace key {
constexpr int Backspace = 8;
constexpr int Tab = 9;
constexpr int Enter = 13;
constexpr int Esc = 27;
constexpr int Space = 32;
constexpr int F1 = 187;
constexpr int F2 = 188;
constexpr int F3 = 189;
constexpr int F4 = 190;
constexpr int F5 = 191;
constexpr int F6 = 192;
constexpr int F7 = 193;
constexpr int F8 = 194;
constexpr int F9 = 195;
constexpr int F10 = 196;
constexpr int Home = 199;
constexpr int Up = 200;
constexpr int PgUp = 201;
constexpr int Left = 203;
constexpr int Right = 205;
constexpr int End = 207;
constexpr int Down = 208;
constexpr int PgDn = 209;
constexpr int Ins = 210;
constexpr int Del = 211;
}  // namespace key
