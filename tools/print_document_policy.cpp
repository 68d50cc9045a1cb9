// Build-time tool: writes the policy header the program sends with its index
// page, so the page tests serve the document under exactly that policy.
//
// usage: print_document_policy <output file>

#include <fstream>
#include <iostream>

#include "assets/asset_service.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: print_document_policy <output file>\n";
    return 2;
  }
  quorix::AssetService assets(quorix::embedded_asset_table(), quorix::configured_document_policy());
  std::ofstream out(argv[1], std::ios::binary);
  out << assets.policy_for_page("/index.html");
  return out ? 0 : 1;
}
