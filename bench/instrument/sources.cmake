# Benchmarks of the instrument family. Paths are relative to bench/.
