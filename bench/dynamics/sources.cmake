# Benchmarks of the dynamics family. Paths are relative to bench/.
