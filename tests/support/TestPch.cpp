// Holds the tests' shared precompiled header; compiles to nothing.
