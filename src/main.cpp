#include "app/application.h"

int main(int argc, char** argv) { return quorix::run_application(argc, argv); }
