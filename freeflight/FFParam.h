#pragma once

// The kinds of free-flight item parameters (stored numbers).
enum class FFParamType : int {
    LocationDefault = 0,
};
