#include "app/application.h"
#include "assets/app_icon.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
  return quorix::run_application(argc, argv, quorix::make_platform(),
                                 {quorix::embedded_asset_table(), quorix::app_icon_pngs()});
}
