#pragma once
// The cores this process may run on: fewer than the machine's when a CPU set (taskset, a
// container's limit) holds it.

int CoresOfThisProcess();
