// What a home needs before anything can be compiled in it.
#pragma once

namespace compile {

inline constexpr const char* kStandardLibraryName = "MRV Library";
/// Within the folder of the product.
inline constexpr const char* kStandardLibraryFolder = "standard_library";

/// Registers the compile component and makes the standard library known, each unless the home has it already.
/// Where the home names those of another installation, it says so on stderr, and this process uses its own.
/// A program calls this before it creates the component.
void seedHome();

} // namespace compile
