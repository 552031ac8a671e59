// Build-time helper: prints the catalog name of a product id, so that wrapper names and
// bundle names come from the catalog itself. Usage: catalog_query <id> [--kind]
#include "catalog/catalog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main (int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const int id = std::atoi (argv[1]);
    if (argc > 2 && std::strcmp (argv[2], "--kind") == 0)
        std::printf ("%s", tev::familyOf (id) == tev::EngineFamily::Instrument && id >= 55 ? "instrument" : "effect");
    else
        std::printf ("%s", tev::describeModel (id).name);
    return 0;
}
