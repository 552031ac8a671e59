# Benchmarks of the colour family. Paths are relative to bench/.
