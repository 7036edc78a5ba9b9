// The one source of the targets that only make precompiled headers (cmake/Precompiled.cmake).
