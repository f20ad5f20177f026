// The English texts, in the order of their numbers.
#include "langres/english.h"

#include <algorithm>

namespace langres {
namespace {

// Pairs each text number with its English text, in one constant table that englishTable hands out.
// A marker such as {0} names a value by its index, not by its place: 43295 uses {3} and {4} before
// {1}, so a rewording may move markers but must keep their numbers. Singular and plural are
// separate entries, as 43255 and 43257, because more than the name changes. Some entries are only
// the tail of a sentence, as 48256, so their leading punctuation counts. Letters beyond ASCII are
// single-byte escapes, and the literal is split after \xFC in "L\xFC" "fter" because the escape
// would otherwise take the f as another hex digit.
constexpr Text kTexts[] = {
    {128, "MRV"},

    // Compiling and making
    {130, "Development Environment"},
    {5185, "&More >>"},
    {5186, "&Less <<"},
    {32008, "The caret is outside the block where the controller is halted: put it into that block first."},
    {32009, "The caret is on no function or function block: put it into one first."},
    {32010, "Open a source first: the command works on the source in front."},
    {32011, "The source is under test: end the test first with Debug > End Test."},
    {32012, "The source is open read-only."},
    {32013, "The compiler could not be loaded: sources can be edited, but not compiled."},
    {32014, "Nothing is selected: select some text first."},
    {32015, "No test runs on this source: start Monitor or a breakpoint test first."},
    {32016, "The controller is not halted at a breakpoint of this source."},
    {32017, "The source has no breakpoints."},
    {32018, "Breakpoints are off while Monitor runs: switch Monitor off first (Debug > Monitor)."},
    {32019, "A test pane is open: end its test first."},
    {32020, "Delete &Breakpoint"},
    {32021, "Set &Breakpoint"},
    {32022, "Monitor needs the source saved: save, compile and download it."},
    {32023, "Monitor is off while a breakpoint test runs: end that first."},
    {32024, "The command works on the blocks of a source, not on a make file."},
    {32025, "Download sends the blocks that a compile in this window made: compile the source here first."},
    {32026, "A breakpoint test needs the source saved: save, compile and download it."},
    {32027, "Source:"},
    {32028, "Block:"},
    {32029, "Remaining:"},
    {32030, "{0} lines"},
    {32031, "Make file:"},
    {32032, "Compiling {0}: {1} block(s)"},
    {32033, "Compiling a block of {0}"},
    {32034, "Compiling {0}: {1} of {2} block(s)"},
    {32035, "Making {0}: {1} source(s)"},
    {32036, "The last compile in this window made no block: there is nothing to download until a compile succeeds."},
    {32037, "the source '{0}' was not found"},
    {32038, "'{0}' is not the name of a source"},
    {32039, "The compile was stopped."},
    {32040, "&Cancel"},
    {32041, "Block exists"},
    {32042, "The block {0} exists already. Overwrite it?"},
    {32043, "&Overwrite"},
    {32044, "Overwrite &All"},
    {32045, "&Keep"},
    {32052, "The compiler could not be loaded. Sources can be edited, but not compiled."},
    {32062, "Block"},

    // Documents
    {32120, "ORGANIZATION_BLOCK OB1\nTITLE = 'Main cycle'\nBEGIN\n"},
    {32121, "    ;\nEND_ORGANIZATION_BLOCK\n"},
    {32125, "FUNCTION_BLOCK FB1\nTITLE = 'Function block'\nVAR_INPUT\n    start : BOOL;\nEND_VAR\nVAR_OUTPUT\n    "
            "running : BOOL;\nEND_VAR\nVAR\n    count : INT;\nEND_VAR\nBEGIN\n"},
    {32126, "    running := start;\nEND_FUNCTION_BLOCK\n"},
    {32130, "FUNCTION FC1 : INT\nTITLE = 'Function'\nVAR_INPUT\n    value : INT;\nEND_VAR\nBEGIN\n"},
    {32131, "    FC1 := value;\nEND_FUNCTION\n"},
    {32135, "IF condition THEN\n    ;\n"},
    {32136, "ELSE\n    ;\nEND_IF;\n"},
    {32140, "CASE selector OF\n    1: ;\n    2: ;\nELSE\n    ;\nEND_CASE;\n"},
    {32145, "FOR index := 1 TO 10 BY 1 DO\n"},
    {32146, "    ;\nEND_FOR;\n"},
    {32150,
     "DATA_BLOCK DB1\n    STRUCT\n        value : INT;\n    END_STRUCT\nBEGIN\n    value := 0;\nEND_DATA_BLOCK\n"},
    {32155, "DATA_BLOCK DB2 FB1\nBEGIN\nEND_DATA_BLOCK\n"},
    {32160, "TYPE UDT1\n    STRUCT\n        value : INT;\n    END_STRUCT\nEND_TYPE\n"},
    {32165, "CONST\n    upperLimit := 100;\nEND_CONST\n"},
    {32170, "// Source:\n// Purpose:\n"},
    {32171, "// Author:\n// Changed:\n"},
    {32175, "TITLE = 'Title of the block'\nVERSION : '0.1'\n"},
    {32176, "AUTHOR : name\n// What the block does\n"},
    {32180, "WHILE condition DO\n    ;\nEND_WHILE;\n"},
    {32185, "REPEAT\n    ;\nUNTIL condition\nEND_REPEAT;\n"},
    {32190, "VAR_INPUT\n    in1 : INT;\nEND_VAR\nVAR_OUTPUT\n    out1 : INT;\nEND_VAR\nVAR_IN_OUT\n    inOut1 : "
            "INT;\nEND_VAR\n"},
    {32191, "MRV"},
    {32192, "Block {0}, line {1}"},
    {32206, "The workbench is already running in this home, and its window comes to the front unless it runs hidden "
            "for another program: work on in that window, or open a source in it from a shell with 'tarvo open PROJECT "
            "SOURCE'. A workbench of your own beside it needs a home of its own: start it with TARVO_HOME set to "
            "another folder. Such a workbench also has a controller of its own: its PLC menu and its tests reach that "
            "one, not the controller of this home."},
    {32207, "MRV"},
    {32220, "Save the changes to {0}?"},
    {32221, "Save {0} before it is compiled?"},
    {32222, "The file {0} cannot be read."},
    {32223, "The file {0} was not saved: {1}."},

    // Objects of the project
    {32224, "Save {0}?"},
    {32225, "The file {0} holds a zero byte, so it is not a source text. It opens read-only, and it cannot be "
            "compiled."},
    {32226, "The file {0} holds a zero byte, so it is not a source text, and it is not compiled."},
    {32227, "{0} has been changed on disk by another program since it was read. Save the text of this window over "
            "it, reload it from the disk (the changes in this window are lost), or cancel?"},
    {32228, "&Reload"},
    {32229, "{0} is open for writing in another program, such as another workbench. It opens read-only here; to "
            "edit it, close it there, then close this window and open it again."},
    {32230, "The file {0} is not read as a source: {1}."},
    {32231, "&Save"},
    {32232, "&Cancel"},
    {32234, "Create the reference data of {0}? The source is compiled for it."},
    {32235, "SetManyParam  Das Verb {0} ist keine g\xFC"
            "ltige Aktion"},
    {32236, "The block {0} is older than its source {1}. Its lines may not match."},
    {32237, "Standard"},
    {32238, "Debug"},
    {32239, "Bookmarks"},
    {32250, "Enter the text to find."},
    {32251, "'{0}' was not found."},
    {32252, "Compile Blocks"},
    {32253, "The search for '{0}' has reached the end of its range."},
    {32254, "Download Blocks"},
    {32303, "The project could not be opened."},
    {32304, "The source lies in no source folder."},
    {32305, "The source belongs to no program."},
    {32307, "The program has no block folder."},
    {32308, "The program has no symbol table."},
    {32309, "The name of the object could not be read."},
    {32310, "The properties of the object could not be shown."},
    {32311, "The source could not be opened."},

    // Testing
    {32312, "{0} of the project {1} no longer exists, or has been renamed. It is taken off the list."},
    {32771, "Shows the properties of the source\nProperties"},
    {32773, "Compiles the active source or make file\nCompile"},
    {32774, "Chooses the print layout of the source\nPrint Layout"},
    {32784, "Does the undone edit again\nRedo"},
    {32789, "Deletes the selection\nDelete"},
    {32790, "Selects the whole text\nSelect All"},
    {32791, "Cancels the selection\nDeselect"},
    {32792, "Finds text and goes to lines of the source"},
    {32794, "Moves the caret to a line\nGo To Line"},
    {32795, "Finds and replaces text\nFind and Replace"},
    {32796, "Shows the previous error\nPrevious Error"},
    {32797, "Shows the next error\nNext Error"},
    {32800, "Inserts an organization block\nOB"},
    {32801, "Inserts a function block\nFB"},
    {32802, "Inserts a function\nFC"},
    {32803, "Inserts a data block\nDB"},
    {32804, "Inserts a user data type\nUDT"},
    {32805, "Inserts a section of constants\nConstants"},
    {32806, "Inserts a WHILE loop\nWHILE"},
    {32807, "Inserts a REPEAT loop\nREPEAT"},
    {32808, "Inserts the skeleton of a block"},
    {32809, "Inserts a header comment"},
    {32810, "Inserts the parameter sections of a block\nParameters"},
    {32811, "Inserts the header comment of a source\nSource Header"},
    {32812, "Inserts the header comment of a block\nBlock Header"},
    {32813, "Inserts an IF statement\nIF"},
    {32814, "Inserts a CASE statement\nCASE"},
    {32815, "Inserts a FOR loop\nFOR"},
    {32816, "Inserts an instance data block\nInstance DB"},
    {32819, "Insert Block Call"},
    {32830, "Downloads the compiled blocks to the controller\nDownload"},
    {32831, "Shows the state of the controller\nCPU Status"},
    {32832, "Shows the module's state and last fault\nModule Information"},
    {32833, "Runs or stops the controller\nOperating Mode"},
    {32834, "Resets the controller's memory\nReset Memory"},
    {32835, "Shows the controller's state and clock\nTime of Day"},
    {32840, "Ends the test\nEnd Test"},
    {32841, "Shows the values of the block under test\nMonitor"},
    {32842, "Tests with breakpoints\nBreakpoints Active"},
    {32844, "Sets or deletes a breakpoint on the caret's line\nBreakpoint"},
    {32845, "Deletes every breakpoint\nDelete All Breakpoints"},
    {32847, "Lists and edits the breakpoints\nEdit Breakpoints"},
    {32848, "Lets the controller run on\nResume"},
    {32849, "Runs to the caret's line\nRun to Cursor"},
    {32850, "Runs to the next statement\nNext Statement"},
    {32851, "Shows the values of the last pass through a loop\nLast Pass"},
    {32852, "Shows the values of the first pass through a loop\nFirst Pass"},
    {32853, "Chooses the call environment of the test\nCall Environment"},
    {32856, "Chooses which pass through a loop the test shows"},
    {32860, "Shows or hides the debug toolbar\nDebug Toolbar"},
    {32861, "Shows absolute operands by their symbols\nSymbolic Operands"},
    {32865, "Steps into the called block\nStep Into"},
    {32866, "Inserts the call of a block with its parameters\nBlock Call"},
    {32870, "Options"},
    {32871, "Sets the options of the workbench\nOptions"},
    {32872, "Shows the controller of the program\nEdit CPU"},
    {32873, "Shows the reference data of the program\nReference Data"},
    {32874, "Shows what the compiler recorded of the program"},
    {32875, "Downloads the compiled blocks that you choose\nDownload Selection"},
    {32876, "Compiles the blocks that you choose\nCompile Selection"},
    {32877, "Opens the online access of the project; needs the suite's access-control service\nOnline Access"},
    {32879, "Filters the reference data\nReference Filter"},
    {32880, "Closes every source\nClose All"},
    {32881, "Sets or removes a bookmark on the caret's line\nToggle Bookmark"},
    {32882, "Goes to the next bookmark\nNext Bookmark"},
    {32883, "Goes to the previous bookmark\nPrevious Bookmark"},
    {32884, "Removes all bookmarks of the source\nRemove All Bookmarks"},
    {32885, "Shows or hides the bookmark toolbar\nBookmark Toolbar"},
    {32896, "Describes the MRV language\nLanguage Reference"},
    {32897, "Leads through a first source\nFirst Steps"},
    {33001, "INS"},
    {33002, "OVR"},
    {33003, "READ"},
    {33011, "Ln"},
    {33012, "Col"},
    {33013, "Modified"},
    {33023, "HOLD"},
    {33024, "RUN"},
    {33025, "STARTUP"},
    {33026, "UNKNOWN"},
    {33027, "OFFLINE"},
    {33028, "DEFECT"},
    {33029, "STOP"},
    {40000, "The line lies outside the statements of the block"},
    {40001, "No operand to monitor in these lines"},
    {40002, "Monitoring from line"},
    {40003, "The breakpoint lies outside the statements of the block"},
    {40004, "Breakpoint set at line"},
    {40005, "Breakpoints installed"},
    {40006, "The line to run to lies outside the statements of the block"},
    {40007, "Running to line"},
    {40008, "Breakpoint removed at line"},
    {40010, "The status job cannot be created or installed."},
    {40012, "The status job could not be released or installed."},
    {40014, "The result of the status job cannot be read."},
    {40015, "The block cannot be connected to its controller."},
    {40018, "{0} has not been downloaded to the controller: download it with PLC > Download (where Download is greyed, "
            "compile this source first), then start the test again."},
    {40019, "The test information of {0} cannot be read: {1}"},
    {40020, "A time stamp of the block cannot be read."},
    {40021, "{0} was compiled again since its last download: the test needs the {0} compiled last in the "
            "controller{1}"},
    {40023, "The statement list of the block cannot be built."},
    {40025, "{0} has no debug information: {1}"},
    {40026, "A breakpoint cannot be removed from the controller."},
    {40027, "The controller cannot be made to run on."},
    {40029, "The single step was refused."},
    {40030, "The breakpoint cannot be set in the controller."},
    {40032, "The breakpoints cannot be released to the controller."},
    {40037, "The controller takes no more breakpoints; the later ones stay inactive."},
    {40038, "A single step is not possible now."},
    {40040, "Breakpoints released"},
    {40041, "There is not enough memory for the values."},
    {40049, "Test of {0}"},
    {40050, "The source has changed since {0} was compiled. Compile and download it again."},
    {40052, "'{0}' is no instance data block number. Enter the number alone, from 1 to 65535, as 10 for DB10, or "
            "nothing."},
    {40053, "'{0}' is no global data block number. Enter the number alone, from 1 to 65535, as 10 for DB10, or "
            "nothing."},
    {40054, "Call Environment"},
    {40056, "{0} was not compiled from an MRV source."},
    {40057, "MRV debugger"},
    {40058, "The controller has halted, but where cannot be read."},
    {40059, "The controller refused the breakpoint."},
    {40060,
     "The controller is halted at a breakpoint. End the test, delete the breakpoints and let the controller run?"},
    {40061, "A test with breakpoints is running in the window of {0}. End the test first: Debug > End Test there, "
            "then close again."},
    {40062, "MRV"},
    {40063,
     "The connection to the controller was lost: it was switched off, or its program ended. The test of {0} "
     "has ended, and the controller's state is unknown. A command of the PLC menu, such as CPU Status, starts a "
     "new one, with the blocks of the station, its data blocks at their start values and the rest of the memory zero."},
    {40064, "{0} on the controller was replaced by a download. The test of {0} in this window has ended."},
    {40065, "{0} on the controller was replaced by a download from the source {1}. The test of {0} in this window has "
            "ended. To test this window's {0} again, compile it here and download it from this window."},
    {40066, "{0} was compiled last from the source {1}, not from {2}. Compile and download {2} to test its {0}."},
    {40067, "No statement of its block runs at or after line {0}: the breakpoint there was not set."},

    // The message list
    {40175, "Shows or hides the output window\nOutput Window"},
    {40183, "Shows the message's place in the source"},
    {40191, "Shows or hides warnings"},
    {40192, "Lists errors before warnings"},
    {41000, "Compile Selection"},
    {41001, "Compiling {0}"},
    {41002, "{0} error(s), {1} warning(s)"},

    // Help topics
    {41003, "Output"},
    {41004, "Messages"},
    {41005, "Details"},
    {41007, "Printing"},

    // The print settings page of the manager
    {41101, "Print with syntax styles"},
    {41102, "Print in colour"},
    {41103, "A new page before each block"},
    {41104, "A new page behind each block"},
    {41105, "Line numbers"},
    {41106, "Reset"},
    {41107, "Help"},

    // The layout dialog of a source's print
    {41120, "Print Layout"},
    {41121, "The layout that frames the printed pages:"},
    {42000, "contents"},
    {42001, "language"},
    {42002, "first steps"},
    {42003, "using help"},
    {43100, "Application"},
    {43101, "Compiler"},
    {43102, "Editor"},
    {43103, "Colours"},
    {43104, "Create &symbols for blocks automatically"},
    {43105, "&Overwrite existing blocks without asking"},
    {43106, "Show &warnings"},
    {43107, "List &errors before warnings"},
    {43108, "Mark blocks as ser&ver blocks"},
    {43109, "Create &reference data"},
    {43110, "Create &debug information"},
    {43111, "Create &object code"},
    {43112, "Set the O&K flag"},
    {43113, "O&ptimize the object code"},
    {43114, "Check array &limits"},
    {43115, "Allow &nested comments"},
    {43116, "Maximum &string length:"},
    {43117, "&Font..."},
    {43118, "&Tab width:"},
    {43119, "Maximum string length: enter a whole number from {0} to {1}."},
    {43120, "Like &text"},
    {43121, "&Normal"},
    {43122, "&Bold"},
    {43123, "&Italic"},
    {43124, "C&olour..."},
    {43125, "Save the source before it is &compiled"},
    {43126, "&Ask before saving"},
    {43127, "Show &line numbers"},
    {43128, "Change &case of keywords"},
    {43129, "Indent a&utomatically"},
    {43130, "Indent by &keywords"},
    {43131, "Colour the &syntax"},
    {43132, "Print with syntax &styles"},
    {43133, "Print in &colour"},
    {43134, "New page befo&re each block"},
    {43135, "New page &after each block"},
    {43136, "Print &line numbers"},
    {43137, "&Defaults"},
    {43138, "Font:"},
    {43139, "Size in points:"},
    {43140, "Open"},
    {43141, "New"},
    {43142, "Save As"},
    {43143, "Choose a Block"},
    {43144, "&Name:"},
    {43145, "&Type:"},
    {43146, "Add &Project..."},
    {43147, "{0} exists already. Replace it?"},
    {43148, "This folder holds no project: {0}. Choose the project's own folder, the one that holds project.db; "
            "'tarvo new FOLDER' makes a new project."},
    {43149, "MRV source"},
    {43150, "Make file"},
    {43151, "Enter the name of the source."},
    {43152, "Choose the program, or its folder of sources, that the source goes into."},
    {43160, "Go To Line"},
    {43161, "&Line:"},
    {43170, "Find and Replace"},
    {43171, "Fi&nd:"},
    {43172, "Re&place with:"},
    {43173, "Match &case"},
    {43174, "&Whole words only"},
    {43175, "From the selection to the &end"},
    {43176, "From the caret to the &start"},
    {43177, "The whole te&xt, wrapping"},
    {43178, "Only in the selec&tion"},
    {43179, "&Find Next"},
    {43180, "&Replace"},
    {43181, "Replace &All"},
    {43182, "Close"},
    {43183, "&Help"},
    {43190, "MRV Help"},
    {43191, "Contents"},
    {43192, "Error"},
    {43193, "Warning"},
    {43194, "About MRV"},
    {43195, "The MRV development environment: an editor, an optimizing compiler and a source-level debugger for KX "
            "controllers."},
    {43196, "Where it is reported, the message puts the names or values that it speaks of in the places of the dots "
            "(\x85)."},
    {43197, "Version:"},
    {43198, "Technical version:"},
    {43199, "Copyright:"},
    {43200, "Properties"},
    {43201, "&Name:"},
    {43202, "Type:"},
    {43203, "Place:"},
    {43204, "&Comment:"},
    {43205, "Listing of"},
    {43206, "The block holds no code."},
    {43207, "The name cannot be given: {0}."},
    {43208, "Company:"},
    {43209, "Registered to:"},
    {43210, "The controller holds {0} already. Replace it?"},
    {43213, "The blocks are in the station, but the controller is halted at a breakpoint and still runs the old ones. "
            "Download again when it runs on."},
    {43214, "The blocks are in the station, but the controller cannot be reached and may still run the old ones."},
    {43215, "The blocks are in the station, but the controller did not load them: {0}"},
    {43220, "Controller"},
    {43221, "Operating state:"},
    {43222, "Last fault:"},
    {43223, "none"},
    {43224, "&Run"},
    {43225, "&Stop"},
    {43226, "The controller cannot be reached."},
    {43227, "Reset the controller? Its memory is cleared and it stops."},
    {43228, "The controller refused: {0}"},
    {43229, "Clock:"},
    {43230, "Reference data of"},
    {43231, "&Filter:"},
    {43232, "Block"},
    {43233, "Refers to"},
    {43240, "&Back"},
    {43241, "In every case the message reads:"},
    {43250, "Downloaded {0} to CPU '{1}' in '{2}'; its controller has loaded them."},
    {43251, "Downloaded {0} to CPU '{1}' in '{2}'; its controller loads them when it starts."},
    {43252, " and "},
    {43253, "The controller holds {0} already, and {0} is under test in the window of {1}: that test ends when it is "
            "replaced. Replace it?"},
    {43254, "The controller was lost. A new one has started, with the blocks of the station, its data blocks at their "
            "start values and the rest of the memory zero; it "
            "stands in STOP: PLC > Operating Mode, Run, runs it."},
    {43255, "{0} was not downloaded: its source has changed since its last compile."},
    {43256, "Nothing was downloaded."},
    {43257, "{0} were not downloaded: their source has changed since their last compile."},
    {43258, "{0} was not downloaded: its last compile failed."},
    {43259, "{0} were not downloaded: their last compile failed."},
    {43260, "{0} were not downloaded: their sources have changed since their last compile."},
    {43261, "{0} was loaded again: its values are the start values."},
    {43262, "{0} were loaded again: their values are the start values."},
    {43263, "{0} was printed to {1}."},
    {43264, "{0} exists already. Open it?"},
    {43265, "{0} holds {1}."},
    {43266, "{0} holds no block yet; PLC > Download fills it."},
    {43267, "{0} was not downloaded: its source no longer declares it."},
    {43268, "{0} were not downloaded: their source no longer declares them."},
    {43269, "No block was checked."},
    {43270, "The controller did not go to RUN: a fault stopped it, and it stays in STOP.\n\n{0}\n\nMend its cause, "
            "then Run again."},
    {43271, "{0} was not downloaded: no compile has made it."},
    {43272, "{0} were not downloaded: no compile has made them."},
    {43273, "Code Breakpoints"},
    {43274, "Downloaded {0} to CPU '{1}' in '{2}'; its controller has loaded it."},
    {43275, "Downloaded {0} to CPU '{1}' in '{2}'; its controller loads it when it starts."},
    {43276, "The memory of CPU '{0}' was reset, which left its controller in STOP."},
    {43277, "The controller was lost, so nothing was reset. A new one has started, with the blocks of the station, its "
            "data blocks at their start values and the rest of the memory zero."},
    {43279, "The controller stopped on a fault after the download: {0}"},
    {43280, "{0} was not downloaded: it was compiled last from the source {1}. Download it from the window of {1}, "
            "or compile here again and overwrite it to download it from here."},
    {43281, "{0} were not downloaded: they were compiled last from the source {1}. Download them from the window of "
            "{1}, or compile here again and overwrite them to download them from here."},
    {43282, "The file {0} was not saved: it is open for writing in another program, such as another workbench. Close "
            "it there, or save the text under another name."},
    {43283, "Nothing was downloaded: the controller keeps its {0}, as chosen."},
    {43284, "lost: its program ended"},
    {43285, "off"},
    {43286, "{0} was not downloaded: it was compiled again since this window's compile, by another program or window. "
            "Compile here again to download it."},
    {43287, "{0} were not downloaded: they were compiled again since this window's compile, by another program or "
            "window. Compile here again to download them."},
    {43290, "&More Windows..."},
    {43291, "Lists every source window to choose one from"},
    {43292, "Select Window"},
    {43293, "&Select Window:"},
    {43294, "The program of source {0} has no CPU."},
    {43295, "The text of {0} holds characters that a source file cannot keep, the first the letter '{3}' (U+{4}) on "
            "line {1}, column {2}. Save them as '?'?\n\nNo writes nothing: the text stays in the window as it is, to "
            "change the letter there and save again."},
    {43296, "{0} was not saved: its text holds characters that a source file cannot keep, the first on line {1}, "
            "column {2}: U+{3}."},
    {43297, "The settings could not be read, so the factory settings are used.\n{0}"},
    {43410, "The file {0} was not saved: another program, such as another workbench, has renamed its source to {1}. "
            "Save the text with Save As, under that name or another."},
    {43411, "The file {0} was not saved: another program, such as another workbench, has removed its source from the "
            "project. Save the text with Save As."},
    {43412, "The properties of {0} are not changed here: it is open for writing in another program, such as another "
            "workbench. Change them there, or close it there, then close this window and open it again."},
    {43450, "The file {0} is missing, so the source cannot be read. Put the file back, or import the source again."},
    {43451, "The file {0} cannot be read: {1}."},
    {43480, "Waiting for the project: {0} holds it."},
    {43481, "Waiting for the project: another program holds it."},
    {43490,
     "The controller of CPU '{0}' is halted at a breakpoint of the test of {1}, and Run does not let it go on.\n\n"
     "Debug > Resume (F5) runs it to the next breakpoint, which may be this one in the next cycle; Debug > End Test, "
     "or Debug > Delete All Breakpoints and then Resume, lets it run."},
    {43491,
     "The controller of CPU '{0}' is halted at a breakpoint of a test that this workbench does not hold, and Run "
     "does not let it go on.\n\nThat test lets it run on; Stop stops the controller, and Run then starts it "
     "again."},
    {43520, "{0} was not printed: {1} cannot be written: {2}."},
    {43521, "{0} has been removed or renamed on the disk by another program since it was read. Write the text of this "
            "window to the disk again?"},
    {43540, "{0} had been changed on disk by another program: the window now shows the text of the file."},
    {43550, "{0} was kept as it was stored: this compile did not store it."},
    {43551, "{0} was not downloaded: it was kept at its last compile, which did not store it. Compile again, answer "
            "Overwrite for {0}, then download."},
    {43552, "{0} were not downloaded: they were kept at their last compile, which did not store them. Compile again, "
            "answer Overwrite for each of them, then download."},
    {43553, "{0} on the controller was replaced by a download from the make file {1}. The test of {0} in this window "
            "has ended."},
    {43570, "The list of projects could not be read, so it begins empty; Add Project enters the projects again. The "
            "damaged list is kept as {0}.\n{1}"},
    {43571, "The project in {0} could not be added to the list of projects, because the list cannot be written.\n{1}"},
    {43572, "{0} is read-only on the disk, so it opens read-only and its keys change nothing. To edit it, let the file "
            "be written, then close this window and open it again."},
    {43600, "The file {0} is gone: another program has removed or renamed its source since this window read it, so the "
            "window's text is not compiled. Put the file back, or write the window's text to it again with File > "
            "Save, and compile again."},
    {43721, "{0} may not be changed in its project, so it opens read-only: read it here. To change a copy of it, save "
            "it into a project of your own with File > Save As."},
    {43722, "A compile stores no block while Create object code is off (Options > Customize, Compiler page): switch it "
            "on and compile here to download."},
    {43723, "The controller is in STOP, and Resume does not start it: PLC > Operating Mode starts it. The breakpoints "
            "stay set."},
    {43741,
     "{0} has been changed on disk by another program, but its file now holds a zero byte, so it is not a source "
     "text: the window keeps its text."},
    {43742, "The file {0} now holds a zero byte, so it is not a source text: the window keeps its text, and it is not "
            "compiled."},
    {43743, "The file {0} now holds a zero byte, so it is not a source text: the window keeps its text."},
    {43871, "{0} was not compiled."},
    {43872, "{0} was not compiled: its edit was not saved."},
    {43873, "No statement of its block runs at or after each of the lines {0}: the breakpoints there were not set."},
    {43961, "The connection to the controller was lost: it was switched off, or its program ended. The tests of {0} "
            "have ended, and the controller's state is unknown. A command of the PLC menu, such as CPU Status, starts "
            "a new one, with the blocks of the station, its data blocks at their start values and the rest of the "
            "memory zero."},
    {44001, "{0} was not downloaded: it is the instance data block of a function block that was not downloaded."},
    {44002, "{0} were not downloaded: they are the instance data blocks of function blocks that were not downloaded."},
    {44191, "The controller holds {0} already. Replaced, {0} takes its start values again. Replace it?"},
    {44192, "{1} was not downloaded: its instance data block {0} was made for another interface of it; compile the "
            "source that declares {0} again."},
    {44193, "{1} was not downloaded: its instance data blocks {0} were made for another interface of it; compile the "
            "sources that declare them again."},
    {44194, "The project in {0} cannot be opened: {1}"},
    {44195,
     "{0} on the controller was replaced by another program's download of the source {1}. The test of {0} in this "
     "window has ended."},
    {44351, "There is no edit to undo."},
    {44352, "There is no undone edit to redo: Redo takes back an Undo."},
    {44353, "The clipboard holds no text: cut or copy some text first."},
    {44354, "No error comes before the current message; double-click a message to make it current."},
    {44355, "No error follows the current message; double-click a message to make it current."},
    {44356,
     "The controller had been switched off. A new one has started, with the blocks of the station, its data blocks at "
     "their start values and the rest of the memory zero; it stands in STOP: PLC > Operating Mode, Run, runs it."},
    {44461, "No statement of its block runs at or after line {0}: Run to Cursor had nothing to run to and left the "
            "controller halted where it was."},
    {44571, "{0} was not downloaded: it was compiled against another interface of {1} than the controller holds, and "
            "would not fit it: download {1} first."},
    {44572, "{0} was not downloaded: it was compiled against other interfaces of {1} than the controller holds, and "
            "would not fit them: download them first."},
    {44573, "The station holds {0} already; no controller that this workbench reaches runs it now. Replace it?"},
    {44574, "The station holds {0} already; no controller that this workbench reaches runs it now. Replaced, {0} takes "
            "its start values again when a controller loads it. Replace it?"},
    {44575, "Nothing was downloaded: the station keeps its {0}, as chosen."},
    {44576, "{0}, which this download did not send, differed in the station from the controller's and was loaded from "
            "there: its values are the start values."},
    {44577, "{0}, which this download did not send, differed in the station from the controller's and were loaded "
            "from there: their values are the start values."},
    {44601, "The output bar holds no message: compile the source first."},
    {44602, "The output bar lists no error to go to."},
    {44603, "{0} is not a block: choose the block to call in the list, and then OK."},
    {44604, "No block is chosen: choose the block to call in the list, and then OK."},
    {44631, "The download from the source {1} put another {0} into the station than the one tested in this window, and "
            "the controller did not load it. The test of {0} in this window has ended."},
    {44632, "The download from the make file {1} put another {0} into the station than the one tested in this window, "
            "and the controller did not load it. The test of {0} in this window has ended."},
    {44781, "{0} was not downloaded: it needs {1}, which the controller does not hold and this download does not "
            "send."},
    {44782, "{0} was not downloaded: {1}, which the controller holds and this download does not send, was compiled "
            "against another interface of it: compile {1} again and download it with {0}."},
    {44783, "{0} was not downloaded: {1}, which the controller holds and this download does not send, were compiled "
            "against another interface of it: compile them again and download them with {0}."},
    {44784, "{0} was not downloaded: it was compiled against another interface of {1} than this download sends: "
            "compile {0} again."},
    {44791, "{0} was compiled last by the make file {1}: {2} error(s), {3} warning(s)."},
    {44792, "{0} was not compiled by the make file {1}, which took it last."},
    {44891, "{0} waits in the station: an earlier download put it there, and the controller did not load it. This "
            "download loads it too."},
    {44892, "{0} wait in the station: an earlier download put them there, and the controller did not load them. This "
            "download loads them too."},
    {44893, "Loaded, {0} takes its start values again."},
    {44894, "Loaded, {0} take their start values again."},
    {44895, "{0} is under test in the window of {1}: that test ends when it is loaded."},
    {44896, "Download?"},
    {44897, "{0} on the controller was replaced: the download from the source {2} in this workbench loaded the {0} "
            "that waited in the station, put there by {1}. The test of {0} in this window has ended."},
    {44898, "{0} on the controller was replaced: the download from the make file {2} in this workbench loaded the {0} "
            "that waited in the station, put there by {1}. The test of {0} in this window has ended."},
    {44900, "the download from the source {0}"},
    {44901, "the download from the make file {0}"},
    {44902, "an earlier download"},
    {44981, "{0} on the controller were replaced by a download. The test of {0} in this window has ended."},
    {44982, "{0} on the controller were replaced by a download from the source {1}. The test of {0} in this window "
            "has ended. To test this window's blocks again, compile them here and download them from this window."},
    {44983, "{0} on the controller were replaced by another program's download of the source {1}. The test of {0} in "
            "this window has ended."},
    {44984, "{0} on the controller were replaced by a download from the make file {1}. The test of {0} in this window "
            "has ended."},
    {44985, "The download from the source {1} put other {0} into the station than the ones tested in this window, and "
            "the controller did not load them. The test of {0} in this window has ended."},
    {44986, "The download from the make file {1} put other {0} into the station than the ones tested in this window, "
            "and the controller did not load them. The test of {0} in this window has ended."},
    {44988, "{0} on the controller were replaced: the download from the source {2} in this workbench loaded the {0} "
            "that waited in the station, put there by {1}. The test of {0} in this window has ended."},
    {44989, "{0} on the controller were replaced: the download from the make file {2} in this workbench loaded the {0} "
            "that waited in the station, put there by {1}. The test of {0} in this window has ended."},
    {45221, "{0} was not compiled: another program changed its file while the source is under test; end the test "
            "for the window to take the file's text, then compile again."},
    {45222, "The source has no bookmarks: Edit > Bookmarks > Toggle Bookmark (Ctrl+F2) sets one at the caret."},
    {45223, "The controller is halted at a breakpoint. End the test of this window and let the controller run? The "
            "breakpoints of the test of {0} stay, and the controller halts at them again."},
    {45251, "The source has changes that are not saved, and steps and Resume need it saved: end the test, save the "
            "source, and test it again."},
    {45252, "{0} on the controller was replaced: another program's download loaded the {0} that waited in the "
            "station, put there by {1}. The test of {0} in this window has ended."},
    {45253, "{0} on the controller were replaced: another program's download loaded the {0} that waited in the "
            "station, put there by {1}. The test of {0} in this window has ended."},
    {45254,
     "The controller is halted at a breakpoint and loads no block until it runs on: it keeps the old ones, and no "
     "data block takes its start values now. Put {0} into the station, where they wait for a later download to "
     "load them?"},
    {45255,
     "Nothing was downloaded: the controller is halted at a breakpoint and keeps its blocks. Download again when "
     "it runs on."},
    {45256, "{0} is under test in the window of {1}, which holds no breakpoint: that test ends when {0} goes into the "
            "station."},
    {45341, "{0}, which waited in the station, was loaded from there too."},
    {45342, "{0}, which waited in the station, were loaded from there too."},
    {45343, "{0} was not downloaded: its last compile was cancelled."},
    {45344, "{0} were not downloaded: their last compile was cancelled."},
    {45681, "{0} on the controller were replaced by a download from the sources {1}. The test of {0} in this window "
            "has ended."},
    {45682, "{0} on the controller were replaced by another program's download of the sources {1}. The test of {0} in "
            "this window has ended."},
    {45771, "The controller had been switched off, so nothing was reset. A new one has started, with the blocks of the "
            "station, its data blocks at their start values and the rest of the memory zero."},
    {45861, "{0} is open with changes that are not saved. They are lost when it is replaced. Replace it?"},
    {45862, "{0} is open in another window, which closes when it is replaced. That window says: "},
    {45863, "The test of {0} has ended: this window now shows {1}."},
    {45921, "{0} is in the station and on the controller as compiled already: the download changed nothing."},
    {45922, "{0} are in the station and on the controller as compiled already: the download changed nothing."},
    {45923, "{0} is in the station as compiled already: the download changed nothing."},
    {45924, "{0} are in the station as compiled already: the download changed nothing."},
    {45941, "The same holds for {0}: its test in the window of {1} has ended."},
    {45942, "The same holds for {0}: their test in the window of {1} has ended."},
    {46111, "Nothing was downloaded: the project could not be written ({0}), so the station keeps the blocks that it "
            "had. Make room on the project's disk, or let the project be written, then download again."},
    {46112, "{0} more"},
    {46141, "The controller of CPU '{0}' is halted at a breakpoint of a test that has ended, and Run does not let it "
            "go on.\n\n"
            "A new breakpoint test lets it run on from where it halted, without a stop: Debug > Breakpoints Active, "
            "then Debug > Resume (F5). Stop stops the controller, and Run then starts it again."},
    {46142,
     "The controller of CPU '{0}' is halted at a breakpoint of a test of another workbench, or of one that has ended, "
     "and Run does not let it go on.\n\nA test that still holds it lets it run on; Stop stops the controller, and Run "
     "then starts it again."},
    {46143,
     "CPU '{0}' is halted at a breakpoint of a test that has ended: Debug > Breakpoints Active, then Debug > Resume "
     "(F5), lets it run on from where it halted, without a stop; PLC > Operating Mode, Stop, then Run, starts it "
     "again."},
    {46144,
     "CPU '{0}' is halted at a breakpoint of a test that this workbench does not hold: that test lets it run on, or "
     "Stop, then Run, starts it again."},
    {46145, "{0} was not made, and nothing of it is left in the project: {1}.\n\nMake room on the disk, then choose "
            "File > New again."},
    {46146, "{0} was not made, and nothing of it is left in the project: {1}.\n\nOnce the project takes changes "
            "again, choose File > New again."},
    {46147, "{0} is read-only on the disk: Save As saves its text under another name."},
    {46148, "{0} is open for writing in another program: Save As saves its text under another name."},
    {46161, "{0} was not downloaded: the source {1} has compiled it again since this window's compile, and only "
            "blocks left out here call it. Download it from the window of {1}."},
    {46162, "{0} were not downloaded: the source {1} has compiled them again since this window's compile, and only "
            "blocks left out here call them. Download them from the window of {1}."},
    {46201, "Restores the window to its normal size"},
    {46202, "Moves the window by the arrow keys, until Enter"},
    {46203, "Changes the window's size by the arrow keys, until Enter"},
    {46204, "Reduces the window to an icon"},
    {46205, "Enlarges the window to fill the area"},
    {46206, "Closes the window"},
    {46211,
     "The controller of CPU '{0}' is halted at a breakpoint of the test of {1}. Reset it? Its memory is cleared, "
     "its inputs too, and it stops, which ends that halt."},
    {46231, "{0} was compiled last from the source {1}: download it from the window of {1} first."},
    {46232, "{0} were compiled last from the source {1}: download them from the window of {1} first."},
    {46233, "Check it too, or use Download, which sends the blocks of this window's compile together."},
    {46234, "Check them too, or use Download, which sends the blocks of this window's compile together."},
    {46235, "Check {0} too, or use Download, which sends the blocks of this window's compile together."},
    {46236, "{0} needs {1}, which the controller does not hold and the window of {2} does not send as its last "
            "compile left it."},
    {46251, "The file {0} was not saved: {1}. The window keeps its text: save it under another name with File > Save "
            "As, or let the file be written and save again."},
    {46252, "The file {0} was not saved: {1}. The window keeps its text: make room on that disk and save again, or "
            "save it with File > Save As into a project on another disk."},
    {46253, "{0}. Make room on that disk, then choose File > Open again."},
    {46254, "The project's disk is full, so the project did not take every block of this compile: make room on that "
            "disk, then compile again. The window keeps its text; File > Save As saves it into a project on another "
            "disk."},
    {46255, "{0}. Make room on that disk, then try again, or save the source with File > Save As into a project on "
            "another disk"},
    {46291, "{0} is the block {1} of this source."},
    {46292, "The stored {0} was compiled last from the source {1}, not from this one."},
    {46293, "{0} is the block {1} of this source; the stored {0} was compiled last from the source {2}, not from this "
            "one."},
    {46294,
     "The call of {0} was not inserted: {0} is {1} of the project {2}, and in this source's project {0} does not "
     "stand for that block. Choose a block of this project or of a library."},
    {46295, "{0} was not downloaded: it was compiled last from the source {1}. Download it from the window of {1}."},
    {46296, "{0} were not downloaded: they were compiled last from the source {1}. Download them from the window of "
            "{1}."},
    {46361, "{0}: the breakpoint on line {1} was removed, as the file's text no longer holds that line as it was."},
    {46362, "{0}: the breakpoints on lines {1} were removed, as the file's text no longer holds those lines as they "
            "were."},
    {46371, "The controller is halted at a breakpoint. End the test of this window, delete its breakpoints and let the "
            "controller run? The breakpoints of the test of {0} stay, and the controller halts at them again."},
    {46372, "The controller was lost. A new one has started, with the blocks of the station, its data blocks at their "
            "start values and the rest of the memory zero; it "
            "stands in STOP: PLC > Operating Mode, Run, runs it."},
    {46431, "{0} is in the station and on the controller as compiled already."},
    {46432, "{0} are in the station and on the controller as compiled already."},
    {46433, "{0} is in the station as compiled already."},
    {46434, "{0} are in the station as compiled already."},
    {46435, "{1} was not downloaded: its instance data block {0} was made for another interface of it; compile "
            "{2}, the source that declares {0}, again."},
    {46436, "{1} was not downloaded: its instance data blocks {0} were made for another interface of it; compile "
            "{2}, the source that declares them, again."},
    {46437, "{0} was not downloaded: its source has changed since its last compile. Compile here again to download "
            "it."},
    {46438, "{0} were not downloaded: their source has changed since their last compile. Compile here again to "
            "download them."},
    {46439, "{0} were not downloaded: their sources have changed since their last compile. Compile here again to "
            "download them."},
    {46440, "{0} of the project {1} cannot be reached now: the project's folder {2} is missing, as when its disk is "
            "not mounted. It stays on the list."},
    {46451, "{0} was not printed: {1} cannot be written: {2}. Make room on that disk and print again, or print to "
            "another file."},
    {46452, "The source is read-only while its test runs: Debug > End Test gives it back."},
    {46453,
     "The controller is halted at a breakpoint and loads no block until it runs on: it keeps the old ones, and no "
     "data block takes its start values now. Put {0} into the station, where it waits for a later download to load "
     "it?"},
    {46454, "{0} waits in the station, put there by {1}: the controller runs on with the one it had. Download again "
            "to load it."},
    {46455, "{0} wait in the station, put there by {1}: the controller runs on with the ones it had. Download again "
            "to load them."},
    {46456, "The project's disk is full, so the project did not take every block of this compile. It compiled the "
            "window's text, which is not saved: the file {0} holds the text of the last save. Make room on that disk, "
            "then save and compile again; File > Save As saves the text into a project on another disk."},
    {46476, "The templates are written in MRV: this source is of another type."},
    {46531, "The step does not halt in {0}: the controller runs on to the next breakpoint."},
    {46532, "No: nothing is downloaded. To keep {0} and download the others, use PLC > Download Selection."},
    {46547, "The make files that list the source by its old name '{0}' no longer find it: change '{0}' to '{1}' "
            "in {2}."},
    {46561, "{0} was printed to {1}: the page holds the window's text, which is not saved."},
    {46562, "{0} was printed: the page holds the window's text, which is not saved."},
    {46563, "The controller keeps the clock of the computer that it runs on: the clock is set on that computer, not "
            "here."},
    {46576, "{0} can go to the controller only in one download with {1}: the make file {2}, which lists their "
            "sources {3}, sends them together: open it, compile it (Ctrl+B) and download it (Ctrl+L)."},
    {46577, "{0} can go to the controller only in one download with {1}: a make file that lists their sources {2} "
            "sends them together: make one, compile it (Ctrl+B) and download it (Ctrl+L)."},
    {46579, "The memory of CPU '{0}' was reset, its inputs too, which left its controller in STOP: PLC > Operating "
            "Mode, Run, runs it."},
    {46580, "The controller had been switched off, so nothing was reset. A new one has started, with the blocks of the "
            "station, its data blocks at their start values and the rest of the memory zero; it stands in STOP: PLC > "
            "Operating Mode, Run, runs it."},
    {46581, "The controller was lost, so nothing was reset. A new one has started, with the blocks of the station, its "
            "data blocks at their start values and the rest of the memory zero; it stands in STOP: PLC > Operating "
            "Mode, Run, runs it."},
    {46582, "The controller of CPU '{0}' has been switched off, so it holds nothing to reset. Reset it? A new one "
            "starts, with the blocks of the station, its data blocks at their start values and the rest of the memory "
            "zero, and stands in STOP."},
    {46611, "{0} was not downloaded: its compile read the unsaved text of the window of {1} in the workbench, which no "
            "file holds. Monitor needs the source saved: save, compile and download it."},
    {46612, "{0} were not downloaded: their compile read the unsaved text of the window of {1} in the workbench, which "
            "no file holds. Monitor needs the source saved: save, compile and download it."},
    {46613, "{0} (the unsaved text of its window in the workbench, which no file holds)"},
    {46614, "To test again, compile here and download from this window."},
    {46626, "The output window is hidden: View > Output Window shows it, and then F6 gives it the keys."},
    {46636, "The controller stopped on a fault: {0}. PLC > CPU Status shows it; once its cause is mended, PLC > "
            "Operating Mode, Run, starts the controller again."},
    {46637, "{0}, line {1} of {2}: {3}"},
    {46638, "The controller holds no OB1, so it runs no cycle and {0} shows no values: download the source that holds "
            "OB1."},
    {46639, "No OB calls {0} on this controller, so it shows no values: download the block that calls it."},
    {46640, "Downloaded {0} to CPU '{1}' in '{2}' of {3}; its controller has loaded them."},
    {46641, "Downloaded {0} to CPU '{1}' in '{2}' of {3}; its controller loads them when it starts."},
    {46642, "Downloaded {0} to CPU '{1}' in '{2}' of {3}; its controller has loaded it."},
    {46643, "Downloaded {0} to CPU '{1}' in '{2}' of {3}; its controller loads it when it starts."},
    {46644, "The memory of CPU '{0}' of {1} was reset, its inputs too, which left its controller in STOP: PLC > "
            "Operating Mode, Run, runs it."},
    {46671, "The controller was lost while the question was open."},
    {46672, "The controller was switched off while the question was open."},
    {46673, "{0} has changed in the station since, by another download: the download line above no longer holds."},
    {46674, "{0} have changed in the station since, by another download: the download line above no longer holds."},
    {46751, "{0} was not downloaded: it was compiled against another interface of {1} than the controller holds, and "
            "would not fit it."},
    {46752, "{0} was not downloaded: it was compiled against other interfaces of {1} than the controller holds, and "
            "would not fit them."},
    {46753, "{0} was not downloaded: {1}, which the controller holds and this download does not send, was compiled "
            "against another interface of it."},
    {46754, "{0} was not downloaded: {1}, which the controller holds and this download does not send, were compiled "
            "against another interface of it."},
    {46781, "The connection to the controller was lost: it was switched off, or its program ended. The test of {0} "
            "has ended. Another program has started a new controller since, with the blocks of the station: PLC > CPU "
            "Status shows its state."},
    {46782, "The connection to the controller was lost: it was switched off, or its program ended. The tests of {0} "
            "have ended. Another program has started a new controller since, with the blocks of the station: PLC > "
            "CPU Status shows its state."},
    {46783, "The controller has gone since: it was switched off, or its program ended. The download line above no "
            "longer holds."},
    {46784, "A new controller has started since, by another program: the download line above no longer holds."},
    {46785, "The controller's memory has been reset since, by another program, which left it in STOP with each data "
            "block at its start values: the blocks of the download line above stay loaded."},
    {46786, "The controller has started since and loaded the blocks of the download line above: they are in its "
            "memory now."},
    {46801,
     "The name '{0}' cannot be taken: the project cannot store its letter '{1}' (U+{2}) in a name. Type the name "
     "without that letter."},
    {46802, "The file {0} was not saved: its folder {1} is missing, as when another program has moved or removed the "
            "project's sources. The window keeps its text: put the folder back and save again, or save it with File > "
            "Save As into another project."},
    {46803, "The file {0} is gone: another program, such as another workbench, has renamed its source to {1}, so the "
            "window's text is not compiled. Open {1} with File > Open and compile it there, or save this window's text "
            "with File > Save As, under that name or another, and compile again."},
    {46805, "The source is open for writing in another program, such as another workbench, so it is read-only here: to "
            "edit it, close it there, then close this window and open it again."},
    {46821, "The controller of CPU '{0}' was stopped by another program, such as 'tarvo cpu stop', which ended the "
            "halt of the test of {1}."},
    {46841, "{0} keeps its name: the project did not take the new name {1}: {2}."},
    {46842, "{0} keeps its name: the project did not take the new name {1}."},
    {46861, "{0} Nothing was downloaded: the station keeps its blocks, and no controller that this workbench reaches "
            "runs them."},
    {46862, "{0} has changed in the station since, by another download: what was said of it before no longer holds."},
    {46863, "{0} have changed in the station since, by another download: what was said of them before no longer "
            "holds."},
    {46864, "The controller has gone since: it was switched off, or its program ended. The download's words no longer "
            "hold."},
    {46865, "A new controller has started since, by another program: the download's words no longer hold."},
    {46866, "The controller's memory has been reset since, by another program, which left it in STOP with each data "
            "block at its start values: the download's blocks stay loaded."},
    {46867, "The controller has started since and loaded the downloaded blocks: they are in its memory now."},
    {46871,
     "The comment '{0}' cannot be taken: the project cannot store its letter '{1}' (U+{2}) in a comment. Type the "
     "comment without that letter."},
    {46872, "The comment of {0} was not stored: the project did not take it: {1}."},
    {46873, "The comment of {0} was not stored: the project did not take it."},
    {46874, "File > Properties shows the comment as you typed it: choose OK there again to store it once the project "
            "can take it."},
    {46875, "{0} has been renamed to {1} by another program, such as another workbench, so this window's text is "
            "neither saved nor compiled. Open {1} with File > Open and work on it there, or save this window's text "
            "with File > Save As, under that name or another."},
    {46876, "Make room on that disk, then choose File > Properties again."},
    {46877,
     "File > Properties shows the comment as you typed it: make room on that disk, then choose OK there again to "
     "store it."},
    {46911, "The breakpoint on line {1} in {0} is to keep to a call path, but none is chosen: in the tree, click "
            "{0} at the end of the path that it is to keep to, or uncheck Use the call path."},
    {46912, "CPU '{0}' is halted at a breakpoint of the test of {1}: Debug > Resume or End Test in the window of {1} "
            "lets it run on, and Monitor here shows values again."},
    {46913,
     "The controller is halted at a breakpoint of the test of {0}: Debug > Resume or End Test in its window lets "
     "it run on."},
    {46914, "The memory of CPU '{0}' was reset by another program, its inputs too, which left its controller in STOP: "
            "the values beside the lines went with it. PLC > Operating Mode, Run, runs it."},
    {46931, "The controller is in STOP, so there is no halt to step from: PLC > Operating Mode, Run, starts it, and a "
            "breakpoint then halts it again."},
    {46932, "No message is current yet: double-click a message, or pick one with F6 and Enter, and F4 or Shift+F4 goes "
            "on from it."},
    {46951,
     "The controller is halted in this test, and no breakpoint is set. End the test and let the controller run?"},
    {46981, "{0} stays as it was stored: this compile failed and did not store it."},
    {46982, "Controller {0} of {1}"},
    {46991, "A name that the block uses is declared neither in the block nor in the project's symbol table. Check its "
            "spelling. Declare a variable of the block in one of its VAR sections (between VAR and END_VAR); name an "
            "input, output or memory address in the symbol table with `tarvo symbol PROJECT NAME ADDRESS`, as in "
            "`tarvo symbol plant Motor Q0.0`. Then compile again."},
    {46992, "A ';' is missing at the end of the statement or declaration before the place shown, which is often the "
            "start of the next line. Write the ';' there and compile again."},
    {46993, "The compiler made no code for this block because of the other errors reported for it. Mend those, then "
            "compile again; until a compile stores the block, the project keeps the block as it was stored before, "
            "if there is one."},
    {46994, "The folders of {0} are read-only: choose the Sources folder of your project."},
    {46995, "Find Next first: Replace and Replace All act on the match that it finds."},
    {46996, "The source is read-only: nothing in it can be replaced."},
    {47001, "{0}; make room on that disk, then run the command again"},
    {47002, "The project's disk is full, so the project did not take every block of this compile: make room on that "
            "disk, then run the command again."},
    {47011, "The call environment of {0} is to keep to a call path, but none is chosen: in the tree, click {0} at the "
            "end of the path that it is to keep to, or uncheck Use the call path."},
    {47101,
     "{0} It loads no block until then: it keeps the old ones, and no data block takes its start values now. Put "
     "{1} into the station, where it waits for a later download to load it?"},
    {47102,
     "{0} It loads no block until then: it keeps the old ones, and no data block takes its start values now. Put "
     "{1} into the station, where they wait for a later download to load them?"},
    {47103, "Nothing was downloaded, and the controller keeps its blocks. {0} Then download again."},
    {47105, "The blocks are in the station, but the controller still runs the old ones. {0} Then download again."},
    {47111, "Monitor needs the source saved: save it. The blocks compiled from this text are downloaded already."},
    {47112,
     "Monitor needs the source saved: save it, then download it. Its blocks are compiled from this text already."},
    {47113, "A breakpoint test needs the source saved: save it. The blocks compiled from this text are downloaded "
            "already."},
    {47114, "A breakpoint test needs the source saved: save it, then download it. Its blocks are compiled from this "
            "text already."},
    {47115, "Home (TARVO_HOME):"},
    {47121, "The source {0} was not compiled: its folder {1} is missing, as when another program has moved "
            "or removed the project. The window keeps its text: put the folder back and compile again, or save the "
            "text with File > Save As into another project and compile it there."},
    {47131, "No test runs on this source yet: the values pane waits for Debug > Monitor, which shows the values there, "
            "and End Test then closes it."},
    {47132, "The chosen pass of a loop shows once the watched lines change: move the caret to another line and back."},
    {47141, "The controller has loaded {0} since: the download line above no longer holds."},
    {47142, "The controller has loaded {0} since: the download's words no longer hold."},
    {47143, "{0} is stored without the debug information that it had, so it cannot be tested: to test it, turn "
            "\"Create debug information\" on (Options > Customize, Compiler page) and compile again before you "
            "download it."},
    {47144, "{0} are stored without the debug information that they had, so they cannot be tested: to test them, "
            "turn \"Create debug information\" on (Options > Customize, Compiler page) and compile again before you "
            "download them."},
    {47151, "The controller was lost. A new one has started, with the blocks of the station, its data blocks at their "
            "start values and the rest of the memory zero, its "
            "inputs too, and it now runs."},
    {47152, "The controller had been switched off. A new one has started, with the blocks of the station, its data "
            "blocks at their start values and the rest of the memory zero, its inputs too, and it now runs."},
    {47153, "{0} is the block {1} of the source {2}."},
    {47154, "The stored {0} was compiled last from the source {1}, not from {2}."},
    {47155,
     "{0} is the block {1} of the source {3}; the stored {0} was compiled last from the source {2}, not from {3}."},
    {47161, "The options could not be kept for the next start: {0}.\n\nThey act until the workbench ends. Make room "
            "on that disk, then choose Options > Customize and OK again."},
    {47191, "The memory of CPU '{0}' was reset, its inputs too, which ended the halt of the test of {1} and left its "
            "controller in STOP."},
    {47192,
     "The memory of CPU '{0}' of {1} was reset, its inputs too, which ended the halt of the test of {2} and left "
     "its controller in STOP."},
    {47193, "The controller of CPU '{0}' was stopped by PLC > Operating Mode, Stop, which ended the halt of the test "
            "of {1}."},
    {47194, "{0} shows no values: the call chosen under Debug > Call Environment has not run these lines yet. Choose "
            "another call there, or wait until it runs."},
    {47201, "{0} was not downloaded: {1}, which the controller holds, was compiled against another interface of it; "
            "{1} as compiled now fits it, but stays out of this download without {2}: download {2} with them."},
    {47202, "{0} was not downloaded: {1}, which the controller holds, were compiled against another interface of it; "
            "{1} as compiled now fit it, but stay out of this download without {2}: download {2} with them."},
    {47203,
     "No: nothing is downloaded. {0} cannot be kept beside the other blocks: its layout has changed, and the blocks "
     "compiled with it fit only the new one."},
    {47204, "this compile read the saved file, not the text of the window of {0} in the workbench, which compiled "
            "edits that it has not saved: the blocks that this compile stores replace those; save the window there "
            "and compile again to keep its edits."},
    {47205, "The name is taken: by another declaration in the block, by a built-in function of the language (such "
            "as LIMIT or MAX), by a reserved word (such as ENO or OK), by a type (such as COUNTER), by an address "
            "(such as M0) or by a symbol of the project. The message says so where the language holds the name; the "
            "editor colours such a name as it colours the language's own. Choose another name, then compile again. A "
            "block's name that the language holds may also be written in quotes, as its symbol (\"Counter\")."},
    {47221, "'{0}' is not a line number. Type the line's number in digits, or 0 for the first line."},
    {47231, "The breakpoint on line {1} in {0} is to keep to a condition, but it names no data block: type the number "
            "of the global or the instance data block that is to be open, or uncheck Use the condition."},
    {47232, "The call environment of {0} is to keep to a condition, but it names no data block: type the number of "
            "the global or the instance data block that is to be open, or uncheck Use the condition."},
    {47233, "This controller runs OB100 at its start and OB1 in every cycle, and never {0}: call its code from OB1 for "
            "it to run."},
    {47234, "This controller runs OB100 at its start and OB1 in every cycle, and never {0}: call their code from OB1 "
            "for them to run."},
    {47235, "{1} calls {0} on this controller, but the controller runs OB100 at its start and OB1 in every cycle, and "
            "never {1}, so {0} shows no values: call it from OB1 for it to run."},
    {47261,
     "The controller is in STOP, so Monitor reads no values from it: PLC > Operating Mode, Run, runs it, and the "
     "values come then."},
    {47262,
     "This halt of {0} is in its call with {1}, not in the call with {2} of the halt before: the test goes on in "
     "whichever call reaches the line first, and the values are those of {1}."},
    {47281, "{0} was not saved: the window keeps its text, and the file what was saved before. Change the letter on "
            "line {1}, column {2}, and save again, or save and answer Yes to store it as '?'."},
    {47282, "{0} was not saved, so its window stays open: it keeps its text, and the file what was saved before. "
            "Change the letter on line {1}, column {2}, and close again, or answer Yes to store it as '?'."},
    {47283, "The workbench stays open: {0} was not saved, so the window keeps its text, and the file what was saved "
            "before. Change the letter on line {1}, column {2}, and exit again, or answer Yes to store it as '?'."},
    {47301, "{0} is not compiled: the compile stopped before it. Compile again to compile it."},
    {47302, "{1} blocks are not compiled: the compile stopped before {0}. Compile again to compile them."},
    {47321, "{0} is stored without its calls in the reference data, so Debug > Call Environment no longer shows it "
            "as a caller: to keep its calls, turn \"Create reference data\" on (Options > Customize, Application page) "
            "and compile again."},
    {47322, "{0} are stored without their calls in the reference data, so Debug > Call Environment no longer shows "
            "them as callers: to keep their calls, turn \"Create reference data\" on (Options > Customize, Application "
            "page) and compile again."},
    {47323, "The tree shows the callers whose last compile kept their calls in the reference data, with \"Create "
            "reference data\" (Options > Customize, Application page) or \"Create debug information\" (Compiler page) "
            "on; a caller compiled with neither is missing until it is compiled so again."},
    {47341, "line {0} of the make file names it. Make the source with File > New, or bring its file into the "
            "project with tarvo import; or change that line."},
    {47351, "That download sent what the saved text of this window compiles to: Monitor or Debug > Breakpoints "
            "Active tests it again here, with no compile and no download."},
    {47352, "{0} shows no values: the call chosen under Debug > Call Environment comes from {1}, which this controller "
            "never runs, since it runs OB100 at its start and OB1 in every cycle. Choose a call from OB1 there."},
    {47372,
     "The two types that the message names do not go together. For an assignment or a parameter, the first is "
     "the type of the place that is given the value, the second the type of the value; for an operator, they are "
     "the types of its left and right operands, and NOT or a sign names its one operand twice. Convert the value "
     "with a function of the language named after the two types, as REAL_TO_INT or BOOL_TO_INT. When the "
     "message names a number and a range instead, the number lies outside what the place holds, as 70000 for an "
     "INT: declare the place with a wider type, as DINT, or give a number within the range. An array is given whole "
     "only to an "
     "array of the same bounds and element type; between others, give it element by element. A parameter of "
     "type ANY takes no operator: pass it on to another ANY. Then compile again."},
    {47373, "A statement is an assignment, a call or a control statement. An assignment is written with ':=', as in "
            "`a := b;`; a lone '=' compares two values inside an expression, such as the condition of an IF. Write "
            "':=' and compile again."},
    {47374, "The message names the word that is missing. THEN: the condition of an IF or ELSIF ends with THEN, "
            "before its statements, as in `IF a > 3 THEN b := FALSE; END_IF;`. The message then stands where THEN "
            "was expected, which is often the start of the next line: write THEN after the condition. END_IF: an IF "
            "whose THEN was read goes on until END_IF, and the message names the line of that IF; write END_IF; "
            "after its last statement, before the block's end or the end word of the statement around it. Then "
            "compile again."},
    {47375, "The called block declares no parameter of that name that a call can give. Check its spelling against "
            "the block's VAR_INPUT, VAR_OUTPUT and VAR_IN_OUT sections; Insert > Block Call writes the call with the "
            "block's own parameters. Then compile again."},
    {47376, "The called block declares the parameter, but the call does not give it. Give it in the call, as in "
            "`FC1(x := 2)`; Insert > Block Call writes the call with all the block's parameters. Then compile "
            "again."},
    {47377, "Each text of a source belongs to a block, from the word that begins it to its end word: "
            "ORGANIZATION_BLOCK to END_ORGANIZATION_BLOCK, FUNCTION_BLOCK to END_FUNCTION_BLOCK, PROGRAM to "
            "END_PROGRAM, FUNCTION to END_FUNCTION, DATA_BLOCK to END_DATA_BLOCK, TYPE to END_TYPE; only comments and "
            "compiler options stand between them. Check the spelling of the word that begins the block "
            "(ORGANIZATION_BLOCK is written with a Z), and that "
            "nothing follows the end word of the block before, then compile again."},
    {47378, "Find Next searched from the selection to the end of the text: choose \"The whole text, wrapping\" or "
            "\"From the caret to the start\" to search the rest."},
    {47379, "Find Next searched from the caret to the start of the text: choose \"The whole text, wrapping\" or "
            "\"From the selection to the end\" to search the rest."},
    {47421, "Save the changes to {0}? {1} was compiled from these changes, and no file holds them: after No, no text "
            "of its code is left, though a controller may run it."},
    {47422, "Save the changes to {0}? {1} were compiled from these changes, and no file holds them: after No, no text "
            "of their code is left, though a controller may run them."},
    {47423, "{0} was compiled again since this window's compile, by another program or window: the project holds that "
            "compile, and the controller runs another. Compile here again and download, then start the test again."},
    {47424, "{0} is compiled and stored all the same: no error above lies in a block."},
    {47425, "{0} are compiled and stored all the same: no error above lies in a block."},
    {47426, "Line {0} lies in no block, so Monitor shows no values there: put the caret on a line of the block to "
            "watch."},
    {47427, "This source holds no block, so Monitor has nothing to watch: write a block, compile and download it, then "
            "Monitor it."},
    {47441, "No block was ticked, so none was compiled: File > Compile Selection again, tick the blocks with Space, "
            "then OK."},
    {47442, "The reference data hold no references of these blocks: turn \"Create reference data\" on (Options > "
            "Customize, Application page) and compile the sources again to list what each block refers to."},
    {47481, "Halted at line {0} of {1}: F10 (Next Statement) or F11 (Step Into) steps on, F5 (Resume) runs to the "
            "next breakpoint, which may be this one in the next cycle; Debug > End Test, or Delete All Breakpoints and "
            "then F5, lets the controller run."},
    {47482, "The controller's {0} was compiled from the source {1}, not from {2}."},
    {47483, "The station's {0} was compiled from the source {1}, not from {2}."},
    {47501, "The controller is in STOP: the run to line {0} waits until it runs. PLC > Operating Mode, Run, runs it, "
            "and the test halts at line {0} once that line runs."},
    {47503, "{0} is a data block: it has no statements to monitor. Put the caret into a code block (OB, FB or FC) to "
            "watch its values."},
    {47504, "{0} is a data block: it has no statements to monitor, so Monitor watches {1} beside it; put the caret "
            "into another code block (OB, FB or FC) to watch that one."},
    {47551, "The project's file was put back or replaced while this window had it open: what the window compiled or "
            "saved into the file before is lost with it, and this compile did not store every block. The window keeps "
            "its text: compile again."},
    {47552, "{0} was not compiled: the file in the project's place is no project. Put the project back from a copy, "
            "then compile again; the window keeps its text, and File > Save As saves it into another project."},
    {47553, "{0}. Nothing was downloaded: put the project back from a copy, then compile and download again; the "
            "window keeps its text, and File > Save As saves it into another project."},
    {47571, "The folder {1} of {0} is missing, as when another program has moved or removed the project: the text "
            "of this window is the only copy left, and it is lost when the window closes. Save it with Save As into "
            "another project first?"},
    {47572, "The blocks of the source {0} were not downloaded: its folder {1} is missing, as when another program has "
            "moved or removed the project. The window keeps its text: put the folder back and download again, or save "
            "the text with File > Save As into another project, and compile and download it there."},
    {47573, "{0} was not downloaded."},
    {47574, "The test of the source {0} did not start: its folder {1} is missing, as when another program has moved "
            "or removed the project, and its controller can be reached only through the project. The window keeps its "
            "text: put the folder back and start the test again, or save the text with File > Save As into another "
            "project, and compile, download and test it there."},
    {47575, "The test of {0} did not start."},
    {47576, "The source {0} was not compiled: its program {1} has no block folder any more, as when another program "
            "has removed it from the project {2}, so no block can be stored. Copy the project back from a backup, or "
            "make a new project, import the sources into it and compile them there."},
    {47591, "No: nothing is downloaded. {0} cannot be kept beside the other blocks: its start values have changed, and "
            "the blocks compiled with it go to the controller only with the new {0}."},
    {47592,
     "The breakpoint test of {0} stays on, and PLC > Operating Mode, Run, halts the controller again at the first "
     "of its breakpoints that it reaches: to let the machine run, turn Debug > Breakpoints Active off in {0}, or "
     "end the test there with Debug > End Test, then choose Run."},
    {47611, "the settings folder {0} cannot be written"},
    {47612, "the disk of the settings folder {0} is full"},
    {47613, "The options could not be kept for the next start: {0}.\n\nThey act until the workbench ends. Let the "
            "folder be written, then choose Options > Customize and OK again."},
    {47614, "The options could not be kept for the next start: {0}.\n\nThey act until the workbench ends. Once that is "
            "mended, choose Options > Customize and OK again."},
    {47615,
     "The workbench cannot start: its settings cannot be made, as {0}. Make room on that disk, or choose another "
     "TARVO_HOME, then start the workbench again."},
    {47616, "The workbench cannot start: its settings cannot be made, as {0}. Let the folder be written, or choose "
            "another TARVO_HOME, then start the workbench again."},
    {47617, "{1} cannot be entered in the list of projects, as {0}: let the folder be written, or choose another "
            "TARVO_HOME, then run the command again"},
    {47618, "{1} cannot be entered in the list of projects, as {0}: make room on that disk, or choose another "
            "TARVO_HOME, then run the command again"},
    {47619, "Compiling {0} ({1})"},
    {47661, "{0}: another program has emptied its file, so the window keeps its text, perhaps the only copy left, as "
            "an edit of its own: File > Save writes it to the file again; to take the empty file, answer Reload at the "
            "question of the save."},
    {47662, "{0} holds no block, so nothing was compiled: write a block into it (such as FUNCTION_BLOCK or "
            "ORGANIZATION_BLOCK) and compile again."},
    {47663, "The file {0} was not saved: its folder {1} cannot be written, and a save writes the new file beside the "
            "old one. The window keeps its text: let the folder be written and save again, or save it with File > "
            "Save As into a project whose folder can be written."},
    {47664, "The file {1} of {0} is a link to {2}, which the window {3} of this workbench holds open for writing. {0} "
            "opens read-only here; to edit it, close that window, then close this one and open it again."},
    {47681, "The text shown is not the one that this window last compiled and downloaded, whose {0} the controller "
            "holds: File > Compile, then PLC > Download, sends the text shown."},
    {47701, "{0} was not downloaded: {1}."},
    {47702, "The text of {0} is saved in its file, but the project did not take its new stamps, so the window keeps it "
            "as changed: {1}. The file holds the text, so closing the window loses nothing."},
    {47721, "The controller of the source {0} was not reached: its folder {1} is missing, as when another program has "
            "moved or removed the project, and its controller can be reached only through the project. The window "
            "keeps its text: put the folder back and choose the command again, or save the text with File > Save As "
            "into another project, and compile and download it there."},
    {47722, "The workbench stays open: Exit stopped at {0}, which is not saved. Save it or close its window, then "
            "choose File > Exit again."},
    {47723, "{0} is read-only on the disk, and another program has changed it since this window read it: the file "
            "holds that program's text now. Save As saves this window's text under another name."},
    {47741,
     "The controller cannot be reached: the settings folder {0} was removed while the workbench ran, and with "
     "it the list of projects through which the controller finds its CPU. Close the workbench and start it again, "
     "so that it sets the folder up again; the projects are not in that folder and are kept."},
    {47742, "{0}. The list keeps this row until a sound project is back in that folder, as from a copy; a project that "
            "was moved is entered from its new folder with Add Project."},
    {47743, "The list of projects in {0} was removed while the workbench ran, and is made again from the projects open "
            "here: Add Project enters any other project again."},
    {47761, "You cancelled this compile at its question whether to overwrite a block that exists already (Cancel "
            "or Escape). The list counts the cancel as an error, as it counts the block that it stopped. The "
            "blocks compiled before it keep what their compile stored; the stopped block and those after it stay as "
            "the project held them, and a download leaves them out. Compile again to finish the compile."},
    {47762, "No row holds \"{0}\": the list names the blocks by their numbers, as {1}, not by their symbols. Type "
            "the block's number, such as DB31 for a data block."},
    {47763, "To see that line, open {0} and go to line {1} with Edit > Go To Line (Ctrl+G)."},
    {47764, "The controller stopped on a fault: {0}. {1} PLC > CPU Status shows it; once its cause is mended, PLC > "
            "Operating Mode, Run, starts the controller again."},
    {47821, "The source cannot be changed while it compiles: wait for the compile's end, or press Escape to stop it."},
    {47822,
     "The sources cannot be changed while the make compiles them: wait for its end, or press Escape to stop it."},
    {47831, "Preparing the preview of {0}: laying out its pages..."},
    {47861, "The active window, {0}, is minimized and takes no keys: Alt+- and then R restore it, as does its entry in "
            "the Window menu; type again then."},
    {47872, "{0} (the text has changed since the compile: the line and column are those of the text compiled; compile "
            "again to find the places as the text stands)"},
    {47881, "The controller that answers under this project's number serves the project in {0}, not this one: another "
            "program made the list of projects anew and gave that project the number that this workbench holds for "
            "this one. Nothing is sent to that controller or read from it. Close the workbench and open this project "
            "again: it then takes the number that the list gives it now."},
    {47882, "The list of projects, made anew by another program, gives the number that this workbench holds for this "
            "project to the project in {0} now, so no controller is started for this one. Close the workbench and "
            "open this project again: it then takes the number that the list gives it now."},
    {47883, "The blocks are in the station, but no controller loads them: {0}"},
    {47951, "The list of the compile's messages filled up: the first {0} are shown, {1} error(s) and {2} warning(s), "
            "and any later ones are left out of the list and of this count; mend those shown and compile again."},
    {47952, "The compile failed, and the list of its messages filled up: the first {0} are shown, all of them "
            "warnings, and the error that failed it may be among those left out; mend those shown and compile "
            "again."},
    {47953, "{0} was compiled last by the make file {1}, and the list of its messages filled up: the first {2} "
            "error(s) and {3} warning(s) are shown there, and any later ones are left out; mend those shown and make "
            "again."},
    {47954, "{0} was compiled last by the make file {1}, and the list of its messages filled up: the first {2} are "
            "shown there, all of them warnings, and an error may be among those left out; mend those shown and make "
            "again."},
    {47981, "{0} is a data type: it has no statements to monitor. Put the caret into a code block (OB, FB or FC) to "
            "watch its values."},
    {47982, "To see that line, go to line {1} of {0} (Edit > Go To Line, Ctrl+G)."},
    {47983, "{0} was downloaded since, as compiled from {1}: the station holds that {0} now, and the download line "
            "above no longer holds."},
    {47984, "{0} were downloaded since, as compiled from {1}: the station holds those now, and the download line above "
            "no longer holds."},
    {47985, "{0} was downloaded since, as compiled from {1}: the station holds that {0} now."},
    {47986, "{0} were downloaded since, as compiled from {1}: the station holds those now."},
    {47991, "The controller cannot be reached: the settings folder {0} was removed while the workbench ran, and with "
            "it the socket through which the controller answers; its program (process {1}) still runs the blocks it "
            "holds. End that process, then choose the command again: a new controller starts, with the blocks of the "
            "station, its data blocks at their start values and the rest of the memory zero."},
    {47992,
     "Halted at line {0} of {1}, called with {2}: F10 (Next Statement) or F11 (Step Into) steps on, F5 "
     "(Resume) runs to the next breakpoint, which may be this one in the next cycle; Debug > End Test, or Delete "
     "All Breakpoints and then F5, lets the controller run."},
    {48001, "The caret is on line {0}, where the controller halts, so Run to Cursor has nothing to run: put the "
            "caret on another line of the block, then Run to Cursor again."},
    {48002, "Line {0} lies below the last statement of {1}, so Monitor shows no values there: Monitor watches the "
            "lines from the caret down, so put the caret on the line of the first statement to watch."},
    {48003, "You cancelled the compile at the question whether to overwrite a block: that cancel is the error counted "
            "below, and the block was not compiled. Compile again and answer Overwrite to compile it."},
    {48004, "{0} is an instance data block of {1}, not of {2}: the breakpoint at line {3} of {2} halts with {0} open "
            "only where {1} calls {2} as a multi-instance (a variable of {1}). Keep this condition?\n\nNo goes back "
            "to the field: enter the number of an instance data block of {2}, or nothing."},
    {48011, "The text shown is not the one that this window last compiled and downloaded, whose {0} the controller "
            "holds: File > Compile, then PLC > Download, sends the text shown."},
    {48012, "The controller stays in STOP and runs it once it is started: PLC > Operating Mode, Run."},
    {48013, "The controller stays in STOP and runs them once it is started: PLC > Operating Mode, Run."},
    {48021, "Monitor of {0} has ended: Debug > Monitor watches again."},
    {48031, "The controller of {0} is not reached while its project's folder is missing: put the folder back, then "
            "choose the command again."},
    {48032, "Save the changes to {0}? {1} was compiled from these changes, which differ from the file only in comments "
            "and spacing: after No, the file holds its code, with other comments, and the blocks of that compile can "
            "be tested and downloaded only after a new compile."},
    {48033, "Save the changes to {0}? {1} were compiled from these changes, which differ from the file only in "
            "comments and spacing: after No, the file holds their code, with other comments, and the blocks of that "
            "compile can be tested and downloaded only after a new compile."},
    {48091, "Print Preview of {0}: older than the text; click here to lay it out again"},
    {48151, "{0} was not sent either: a download sends all of its blocks or none."},
    {48152, "{0} were not sent either: a download sends all of its blocks or none."},
    {48153, "{0} cannot be tested: its last compile failed, so the project holds the {0} of an earlier compile. Mend "
            "the errors that the output window lists, compile and download, then test it."},
    {48154, "{0} cannot be tested: it was compiled before the last save of its source, and no compile has made it "
            "since, as when Compile Selection compiles other blocks. Compile the whole source and download it, then "
            "test it."},
    {48155, "{0} is in the station as its last compile made it, which came before the last save of the source {1}: "
            "to test {0}, or to download a change of it made since, compile the whole source {1} and download it."},
    {48156, "{0} are in the station as their last compile made them, which came before the last save of the source "
            "{1}: to test them, or to download a change of them made since, compile the whole source {1} and "
            "download it."},
    {48157, "{0} is in the station as compiled already and stays there with its function block, which was not "
            "downloaded."},
    {48158, "{0} are in the station as compiled already and stay there with their function blocks, which were not "
            "downloaded."},
    {48159, "{0} waited in the station as this compile made it, and went from there to CPU '{1}' in '{2}'; its "
            "controller has loaded it."},
    {48160, "{0} waited in the station as this compile made them, and went from there to CPU '{1}' in '{2}'; its "
            "controller has loaded them."},
    {48161, "{0} waited in the station as this compile made it, and went from there to CPU '{1}' in '{2}' of {3}; "
            "its controller has loaded it."},
    {48162, "{0} waited in the station as this compile made them, and went from there to CPU '{1}' in '{2}' of {3}; "
            "its controller has loaded them."},
    {48166, "What you type now goes into the text once the compile has ended: the compile takes the text as it was "
            "before. Escape stops the compile."},
    {48167, "What you type now goes into the text once the make has ended: the make takes the texts as they were "
            "before. Escape stops the make."},
    {48168, "The keys typed during the compile are in the text now, after it: the blocks hold the text as it was "
            "before them. Compile again to take them in."},
    {48169, "The keys typed during the make are in the text now, after it: the blocks hold the texts as they were "
            "before them. Compile the make file again to take them in."},
    {48176,
     "The controller is in STOP, so Monitor of {0} reads no values from it: PLC > Operating Mode, Run, runs it, and "
     "the values come then."},
    {48196, "{0} was not saved, and the project is left as it was: {1}.\n\nThe window keeps its text. Make room on the "
            "disk, then choose File > Save As again, or save it into a project on another disk."},
    {48197, "{0} was not saved, and the project is left as it was: {1}.\n\nThe window keeps its text. Once the project "
            "takes changes again, choose File > Save As again, or save it into another project."},
    {48198, "The project did not store the block, for the reason that follows the words: the project is not damaged, "
            "and the blocks that it held stay as they were. On a full disk, make room on that disk, then compile "
            "again; File > Save As saves the source into a project on another disk. A project that is read-only, or "
            "that another program holds, takes the block once it may be written or that program has let it go: then "
            "compile again."},
    {48199, "Reset the controller of CPU '{0}'? Its memory is cleared, its inputs too, and it stops."},
    {48200, "Reset the controller of CPU '{0}' of {1}? Its memory is cleared, its inputs too, and it stops."},
    {48201, "The project's folder {0} is missing: it was moved or deleted, or its disk is not mounted now. The list "
            "keeps this row until the project is back in that folder, or until you choose the row and remove it; a "
            "project that was moved is entered from its new folder with Add Project."},
    {48221, "Page &size:"},
    {48222, "&Width:"},
    {48223, "H&eight:"},
    {48224, "&Portrait"},
    {48225, "&Landscape"},
    {48226, "&Margins"},
    {48227, "Replace and Replace All put in \"{0}\", the text of Replace with, in the scope \"{1}\": More >> shows "
            "both to change them."},
    {48228, "Replace and Replace All delete what they find, as Replace with is empty, in the scope \"{0}\": More >> "
            "shows both to change them."},
    {48236, "The controller is in STOP, so there is no halt to step from, and the test has no breakpoint to halt it: "
            "set one with F9 on the line where it is to halt, and PLC > Operating Mode, Run, starts the controller."},
    {48237, "{0} is a data type: it has no statements to monitor, so Monitor watches {1} beside it; put the caret "
            "into another code block (OB, FB or FC) to watch that one."},
    {48238, "{0} stays as it was stored: the compile was stopped in it and did not store it."},
    {48239, "{0} is not compiled: compile again to compile it."},
    {48240, "{0} blocks are not compiled: compile again to compile them."},
    // The ends of the load's refusals
    {48256, ". Download it again; where Download is greyed, compile this source first."},
    {48257, ", and Download would leave it out. {0}"},
    {48258, ", and a download loads nothing now. {0} Then download it again; where Download is greyed, compile this "
            "source first."},
    {48259, "compile it with \"Create debug information\" on (Options > Customize, Compiler page; in a make file, the "
            "line { MRV_CreateDebugInfo := 'yes' } above its source's line), and download it again."},
    {48260, "a compile outside this window, by another program or window, stored it without. Compile it here again and "
            "download it."},
    {48261, "the last compile kept the stored {0} at its question. Compile again, answer Overwrite, and download it "
            "again."},
    {48262, "the project holds no {0}, since its source has not been compiled. Compile that source with \"Create debug "
            "information\" on (Options > Customize, Compiler page), download it, and start the test again."},
    {48263, "it is missing from the project's {0} or damaged. Compile its source again with \"Create debug "
            "information\" on, download it, and start the test again."},
    {48266, "The controller cannot be reached: its socket in {0} was removed, while its program (process {1}) still "
            "runs the blocks it holds, so no second controller is started beside it. End that process (kill {1}), "
            "then choose the command again: a new controller starts, with the blocks of the station, its data blocks "
            "at their start values and the rest of the memory zero."},
    {48267, "No controller ran for this project in the home {0} (TARVO_HOME), so the test of {1} started one there, "
            "in STOP: it is this home's controller, not that of another home, such as one that runs the machine for a "
            "workbench with another TARVO_HOME. To test that one, open the project in a workbench of its home; PLC > "
            "Operating Mode, Run, runs this one."},
    {48286, "{0} (the keys stay in the make's list, where Down picks the next message and Enter goes to its place: F6 "
            "gives them to the text)"},
    {48301, "The controller holds {0}, the instance data block of {1}, already. Replaced, {0} takes its start values "
            "again, and so does the state of the running calls of {2} with it. Replace it?"},
    {48302, "The station holds {0}, the instance data block of {1}, already; no controller that this workbench reaches "
            "runs it now. Replaced, {0} takes its start values again when a controller loads it, and so does the "
            "state of the calls of {2} with it. Replace it?"},
    {48303, "{0}, the instance data block of {1}, was loaded again: its values are the start values, and so is the "
            "state of the running calls of {2} with it."},
    {48304, "{0} is the instance data block of {1}: the state of the running calls of {2} with it is back at the "
            "start values too."},
    {48305, "{0} was not downloaded: {1}, which the controller holds and this download does not send, was compiled "
            "before the start values of {0} changed: compile {1} again and download it with {0}."},
    {48306, "{0} was not downloaded: {1}, which the controller holds and this download does not send, were compiled "
            "before the start values of {0} changed: compile them again and download them with {0}."},
    {48307, "{0} was not downloaded: {1}, which the controller holds and this download does not send, was compiled "
            "before the start values of {0} changed."},
    {48308, "{0} was not downloaded: {1}, which the controller holds and this download does not send, were compiled "
            "before the start values of {0} changed."},
    {48309, "No: nothing is downloaded. {0} cannot be kept beside the other blocks: its variables have other names, "
            "and the blocks compiled with it go to the controller only with the new {0}."},
    {48310, "{0} was not downloaded: it was compiled before the start values of {1} changed, and this download sends "
            "the new {1}: compile {0} again."},
    {48331, "{0} is declared in both the sources {1} and {2}, and only one block can have that number: change it in "
            "one of them, then compile both again."},
    {48332, "{0} are declared in both the sources {1} and {2}, and only one block can have each of those numbers: "
            "change them in one of them, then compile both again."},
    {48333, "{0} was not downloaded: it was compiled last from the source {1}."},
    {48334, "{0} were not downloaded: they were compiled last from the source {1}."},
    {48335, "{1} was not downloaded: its instance data block {0} was made for the {1} of the source {2}."},
    {48336, "{1} was not downloaded: its instance data blocks {0} were made for the {1} of the source {2}."},
    {48338, "{0} waits in the station: {1} in this workbench put it there, and the controller did not load it. This "
            "download loads it too."},
    {48339, "{0} wait in the station: {1} in this workbench put them there, and the controller did not load them. "
            "This download loads them too."},
    {48347, "Download sends the blocks that a compile in this window made: compile the make file here first."},
    {48348, "The test pane of {0} is open: end its test first, with Debug > End Test in the window of {0}."},
    {48349, "{0} is stored without the debug information that it had, so it cannot be tested: to test it, compile its "
            "source again with --debug-info before you download it."},
    {48350, "{0} are stored without the debug information that they had, so they cannot be tested: to test them, "
            "compile their source again with --debug-info before you download them."},
    {48351, "Breakpoints are active in {0}: F9 sets one on the caret's line, and the controller halts there."},
    {48352, "The keys typed during the compile are out of the text again: the text is the one compiled."},
    {48401, "The project {0} in {1} cannot be changed: its file, its folder or its disk is read-only. Let it be "
            "written and try again, or choose a project in a folder that can be written."},
    {48411, "The operator does not take operands of the two types that the message names, or one of its operands "
            "can only be written. Arithmetic (+ - * / MOD **) takes numbers: INT, DINT and REAL; a bit string (BOOL, "
            "BYTE, WORD, DWORD) takes AND, OR, XOR, NOT and comparisons. So for `MW2 := MW2 + 1;` convert the WORD "
            "to a number and back: `MW2 := INT_TO_WORD(WORD_TO_INT(MW2) + 1);`, or count in a variable of type INT. "
            "A peripheral output (PQB, PQW, PQD) is only written: compute the value in a variable, use that, and "
            "write it to the output. Then compile again."},
    {48412, "The message says which side of the assignment fails. A destination that can only be read is an input "
            "of a function, a constant or a peripheral input (PIB, PIW, PID): assign to a variable of the block or "
            "to an output instead. A source that is a peripheral output (PQB, PQW, PQD) is only written: keep the "
            "value in a variable as well. An output of a function block is not given in its call: the block writes "
            "it into its instance, and the caller reads it from there after the call, as in `FB1.DB1(ein := TRUE); "
            "x := DB1.aus;`. An output or in-out parameter of a function gives a value back, so the call gives it a "
            "variable, not a constant or an expression. Then compile again."},
    {48413, "The call names a block that cannot be called from here. When neither the program nor its libraries "
            "hold it, check its name and number against the blocks of the project (`tarvo list PROJECT`); a block "
            "of another source is there only once that source has been compiled, so compile it first, and within "
            "one source write the called block above the blocks that call it. When a library holds the block but "
            "the program has another block under that number, give one of the two another number. A library block "
            "brings its symbol into the program; when the program gives the block another symbol, or gives that "
            "symbol to something else, the block is not copied: rename or delete the program's symbol as the message "
            "says. A symbol of the program that takes the name of a library function which an operator needs hides "
            "that function: give the symbol another name. Then compile again."},
    {48414, "&Index"},
    {48415, "Find in help: type a word, Enter opens the first"},
    {48416, "Pages that hold \"{0}\""},
    {48417, "No heading holds these words; the pages below may."},
    {48418, "No page holds these words: try another word, or a part of one."},
    {48419, "Find in this page: Enter or F3 finds the next, Shift+F3 the one before, Esc closes"},
    {48420, "\"{0}\" is not in this page"},
    {48426, "The test of the source {0} goes on with the blocks that the controller holds, though its folder {1} is "
            "missing, as when another program has moved or removed the project; the status line tells each halt. Put "
            "the folder back before the source is compiled, downloaded or tested again, or save the text with File > "
            "Save As into another project."},
    {48427, "Download sends nothing while the project's folder {0} is missing, as when another program has moved or "
            "removed the project: put the folder back, then compile here and download."},
    {48441, "The step goes over the call in {0} instead, as Debug > Step Over does."},
    {48456, "Yes to All answers for {1} too: {0} take their start values again."},
    {48457, "Yes to All answers for {1} too: {0} take their start values again when a controller loads them."},
    {48458, "No controller ran for {1} in {2}, so the test of {0} started one for it, in STOP: it is this copy's own "
            "controller, not the one of {1} in {3}, which may run the machine. To test that one, use Monitor in a "
            "window of {1} in {3}; PLC > Operating Mode, Run, runs this one."},
    {48459, "The controller of {1} in {2} is in STOP, so Monitor of {0} reads no values from it: PLC > Operating Mode, "
            "Run, runs it, and the values come then. It is this copy's own, not the one of {1} in {3}."},
    {48471, "not known: the controller does not answer"},
    {48472, "The controller does not answer; what was asked may still be done once it answers again."},
    {48473, "The controller runs on with the blocks it had: that download sent it none. Download again to send them."},
    {48496, "The message names the word that is missing. A WHILE loop is written `WHILE condition DO statements "
            "END_WHILE;`, as in `WHILE i < 10 DO i := i + 1; END_WHILE;`. DO: the condition ends with DO, before the "
            "statements. The message then stands where DO was expected, which is often the start of the next line: "
            "write DO after the condition. END_WHILE: the loop goes on until END_WHILE, and the message names the "
            "line of its WHILE; write END_WHILE; after its last statement. Then compile again."},
    {48531,
     "{0} was compiled from a text of {1} that no file holds any more: a compile of {1} makes it follow its file "
     "again."},
    {48532, "{0} were compiled from a text of {1} that no file holds any more: a compile of {1} makes them follow its "
            "file again."},
    {48533,
     "{0} was compiled from a text of {1} that no file holds any more, not from the text that this window shows. "
     "A compile of {1} makes {0} follow its file again: compile and download {1} to test its {0}."},
    {48546, "The keys typed during the download are in the text now, after it: the blocks hold the text as it was "
            "before them. Compile again, and download, to take them in."},
    {48547, "The keys typed during the download are in the text now, after it: the blocks hold the texts as they "
            "were before them. Compile the make file again, and download, to take them in."},
    {48548, "The {0} that this download sends was compiled from the source {1}."},
    {48549, "The call of {0} was not inserted: in this source's project {0} stands for {1}, and its own {2} is "
            "another block than {2} of {3}, so neither name would call that block. Choose a block of this project, "
            "or another block of a library."},
    {48561, "Colours, the styles of the kinds of text, new pages at blocks and line numbers are printed only with "
            "syntax styles."},
    {48562, "{0} was not printed: it has {1} page(s), and the pages from {2} to {3} are none of them. Print all pages, "
            "or pages from 1 to {1}."},
    {48563,
     "{0} was not printed, and {4} is left as it was: {0} has {1} page(s), and the pages from {2} to {3} are none "
     "of them. Print all pages, or pages from 1 to {1}."},
    {48606, "{0} is stored without the debug information that it had, so it cannot be tested: to test it, put the "
            "line { MRV_CreateDebugInfo := 'yes' } above its source's line in the make file, make again and download "
            "it."},
    {48607, "{0} are stored without the debug information that they had, so they cannot be tested: to test them, put "
            "the line { MRV_CreateDebugInfo := 'yes' } above their source's line in the make file, make again and "
            "download them."},
    {48610, "The test of {0} has ended, and its controller goes on with the blocks that it holds; its run state is not "
            "known here while the project's folder {1} is missing, as when another program has moved or removed the "
            "project: put the folder back to see it, and before the source is compiled, downloaded or tested again."},
    {48611, "{0} was not downloaded: {1}, which the controller holds and this download does not send, was compiled "
            "while the variables of {0} had other names: compile {1} again and download it with {0}."},
    {48612, "{0} was not downloaded: {1}, which the controller holds and this download does not send, were compiled "
            "while the variables of {0} had other names: compile them again and download them with {0}."},
    {48613, "{0} was not downloaded: {1}, which the controller holds and this download does not send, was compiled "
            "while the variables of {0} had other names."},
    {48614, "{0} was not downloaded: {1}, which the controller holds and this download does not send, were compiled "
            "while the variables of {0} had other names."},
    {48615, "{0} was not downloaded: it was compiled while the variables of {1} had other names, and this download "
            "sends the new {1}: compile {0} again."},
    {48616, "Loaded, {0}, the instance data block of {1}, takes its start values again, and so does the state of the "
            "running calls of {2} with it."},
    {48617, "{0} is the instance data block of {1}: the state of the running calls of {2} with it takes the start "
            "values again too."},
    {48618, "{0} was not downloaded: it was compiled against {1} with other names of its variables than the "
            "controller holds: download {1} first."},
    {48619, "{0} was not downloaded: it was compiled against {1} with other names of their variables than the "
            "controller holds: download them first."},
    {48620, "{0} was not downloaded: it was compiled against {1} with other names of its variables than the "
            "controller holds."},
    {48621, "{0} was not downloaded: it was compiled against {1} with other names of their variables than the "
            "controller holds."},
    {48641, "The call of {0} was not inserted: this source's project holds an {1} of its own, another block than {1} "
            "of {2}, so neither {0} nor {1} would call that block. Choose a block of this project, or another block "
            "of a library."},
    {48671, "{0} was not downloaded: it was compiled from a text of {1} that no file holds any more, and no window of "
            "the workbench holds it now. A compile of {1} makes it follow its file again: compile and download {1}."},
    {48672, "{0} were not downloaded: they were compiled from a text of {1} that no file holds any more, and no window "
            "of the workbench holds it now. A compile of {1} makes them follow its file again: compile and download "
            "{1}."},
    {48721, "Close {0}? {1} was compiled from edits that Undo has taken out of this window, and no file holds them: "
            "after Yes, no text of its code is left, though a controller may run it. No keeps the window open: Redo "
            "brings the edits back, and a save keeps them."},
    {48722, "Close {0}? {1} were compiled from edits that Undo has taken out of this window, and no file holds them: "
            "after Yes, no text of their code is left, though a controller may run them. No keeps the window open: "
            "Redo brings the edits back, and a save keeps them."},
    {48723, "Close {0}? {1} was compiled from a text that Undo in this window brings back, and no file holds it: "
            "after Yes, no text of its code is left, though a controller may run it. No keeps the window open: Undo "
            "brings that text back, and a save keeps it."},
    {48724, "Close {0}? {1} were compiled from a text that Undo in this window brings back, and no file holds it: "
            "after Yes, no text of their code is left, though a controller may run them. No keeps the window open: "
            "Undo brings that text back, and a save keeps it."},
    {48725, "{0} stays open: Edit > Redo brings back the edits that were compiled, and File > Save keeps them."},
    {48726, "{0} stays open: Edit > Undo brings back the text that was compiled, and File > Save keeps it."},
    {48727, "{0} in the controller is of another compile than the {0} compiled last, which the test needs{1}"},
    {48736,
     "A controller started from {0}, where no project is now, still runs: if this project was moved from "
     "there, that controller is the one that runs the machine, with the blocks it had, and this folder's windows "
     "do not reach it. The test of {1} started this folder's own controller beside it, in STOP. 'tarvo cpu "
     "\"{0}\" off' switches the old one off; PLC > Operating Mode, Run, runs this one."},
    {48737, "A controller started from {0}, where no project is now, still runs: if this project was moved from "
            "there, that controller runs the machine with the blocks it had, and this download did not reach it. "
            "'tarvo cpu \"{0}\" off' switches it off."},
    {48751, "{0} is open in a window, which closes when it is replaced."},
    {48752,
     "{0} was compiled from its text, and no other file holds its code: after Yes, no text of it is left, though "
     "a controller may run it."},
    {48753, "{0} were compiled from its text, and no other file holds their code: after Yes, no text of it is left, "
            "though a controller may run them."},
    {48754, "{0} exists already."},
    {48755, "Replace it?"},
    {48756, "The project's folder {0} is missing. Remove its row from the list of projects? Nothing on the disk is "
            "removed, and a project that is back in that folder is entered again with Add Project."},
    {48757, "The row of {0} stays: a controller started from that folder still runs its blocks, and it is reached "
            "through this row. Switch it off with tarvo cpu, that folder and off; then the row can be removed."},
    {48766, "{0}, page(s) {2}, was printed to {1}."},
    {48767, "{0}, page(s) {2}, was printed to {1}: the pages hold the window's text, which is not saved."},
    {48768, "{0}, page(s) {1}, was printed: the pages hold the window's text, which is not saved."},
    {48781, "The block reads a component of a data block, as `DB10.werte[i]`, and the project holds no data block of "
            "that number that this compile can see. Its own compile may have failed: an error reported above for "
            "DB10 (a start value out of its range, say) leaves it unstored, and every block that reads it then "
            "reports this message. Mend that error first. Or DB10 was never compiled: write it above the block that "
            "reads it, in the same source, or compile its source first (in a make file, on a line above). Check the "
            "number too. Then compile again."},
    {48782, "A name is written with the letters A to Z, digits and single underscores inside it, and begins with a "
            "letter. A letter such as \xFC or \xE9 ends the name where it stands. A symbol of the symbol table with "
            "such a letter in it is written in double quotes, as `\"L\xFC"
            "fter\" := TRUE;`; for a variable of the block choose a name without it, as `Luefter`. A keyword (BEGIN, "
            "IF, ...) or an address (M2.0, DB10) is no name either; a keyword here often means that the section above "
            "lacks its END_VAR, END_CONST or END_LABEL. Then compile again."},
    {48783, "A function of the language that takes numbers of any type, as MAX, MIN or LIMIT, takes its type "
            "from its parameters, and only a variable or a typed literal gives one: "
            "`MAX(IN1 := 1, IN2 := 2)` has untyped numbers alone. Give one parameter a type, as "
            "`MAX(IN1 := INT#1, IN2 := 2)`, or pass a variable, as `MAX(IN1 := i, IN2 := 2)`. CONCAT needs two "
            "strings at least: `CONCAT(IN1 := 'a', IN2 := s)`. Then compile again."},
    {48784, "An operator lacks the operand on one of its sides, and the message stands at the token after the gap: "
            "`7 MOD;` lacks the right operand of MOD before the ';', `(7 + )` the one before the ')', and `i := ;` "
            "the whole value. Write the operand there, or take out the operator that has none. A token that cannot "
            "begin an operand, as a keyword, is reported the same way. A comparison is written with one '=', as "
            "`IF i = 3 THEN`. Then compile again."},
    {48796, "{0} is a source, not a block: it holds {1}. The first of them is chosen now in the list: OK inserts "
            "its call."},
    {48797, "{0} is a source, not a block, and holds no block that can be called: choose the block to call in the "
            "list, and then OK."},
    {48798, "Line {0} holds no statement: the breakpoint is on line {1}, the next statement."},
    {48895, "{0} was compiled from edits that only this window's Redo brings back, and no file holds them: Yes saves "
            "the text shown, so after Yes, as after No, no text of its code is left, though a controller may run it. "
            "Cancel keeps the window open: Redo brings the edits back, and a save keeps them."},
    {48896, "{0} were compiled from edits that only this window's Redo brings back, and no file holds them: Yes saves "
            "the text shown, so after Yes, as after No, no text of their code is left, though a controller may run "
            "them. Cancel keeps the window open: Redo brings the edits back, and a save keeps them."},
    {48897, "{0} was compiled from a text that only this window's Undo brings back, and no file holds it: Yes saves "
            "the text shown, so after Yes, as after No, no text of its code is left, though a controller may run it. "
            "Cancel keeps the window open: Undo brings that text back, and a save keeps it."},
    {48898, "{0} were compiled from a text that only this window's Undo brings back, and no file holds it: Yes saves "
            "the text shown, so after Yes, as after No, no text of their code is left, though a controller may run "
            "them. Cancel keeps the window open: Undo brings that text back, and a save keeps it."},
    {48899,
     "{0} had been compiled from a text of {1} that no file holds any more, and no window of the workbench holds "
     "it now: this compile read the saved file, and the blocks that it stores replace that compile's."},
    {48900, "{0} had been compiled from a text of {1} that no file holds any more, and no window of the workbench "
            "holds it now: this compile read the saved file, and the blocks that it stores replace that compile's."},
    {48910, "Monitor shows the values of {0} called with {1}."},
    {48970, ": enter its name into the symbol table, or write a number"},
    {48971,
     ": its symbol is not in the symbol table as it is written, and in other cases of its letters it is the name "
     "of {0} symbols, {1}; write the one that is meant exactly as it is spelt there"},
    {49000,
     "{0} waits in the station: the controller runs the {0} that it had, not the one that this text was compiled "
     "to, so the test would show that one's values beside this text. The next download loads it: PLC > "
     "Download.{1}"},
    {49001, " The controller is halted at a breakpoint and loads no block until it runs on: download once it does."},
    {49002, "The test of this window cannot let it run on: OK lets the controller run on from where it halted now, "
            "without a stop, as that Resume would; Cancel leaves it halted."},
    {49015, "What you type here answers nothing: it goes into the text once the compile has ended, whatever you "
            "answer."},
    {49016, "What you type here answers nothing: it goes into the text once the make has ended, whatever you answer."},
    {49017, "What you type here answers nothing: it goes into the text where you were typing once the command that "
            "asks is over, unless the answer closes that window."},
    {49018, "{0} can go to the controller only in one download with {1}: compile {2}, the source of {1}, and "
            "download it (Ctrl+B, Ctrl+L), which sends {0} with it; or open the make file {3}, which lists their "
            "sources {4}, compile it and download it."},
    {49019, "{0} can go to the controller only in one download with {1}: compile {2}, the source of {1}, and "
            "download it (Ctrl+B, Ctrl+L), which sends {0} with it; or make a make file that lists their sources {3}, "
            "compile it and download it."},
    {49030, "Line {0} holds a statement of {1} that reads and writes no variable, as a call that hands over "
            "constants only, and no line below it in the block does: Monitor has no value to show there, so put the "
            "caret on a line above to watch its values."},
    {49031, "Save the changes to {0}? Another program has changed its file since this window read it: {1} was "
            "compiled from a text that this window holds, and the file holds its code only with other comments and "
            "spacing. After No, the file keeps that program's text."},
    {49032, "Save the changes to {0}? Another program has changed its file since this window read it: {1} were "
            "compiled from a text that this window holds, and the file holds their code only with other comments and "
            "spacing. After No, the file keeps that program's text."},
    {49033, "Save the changes to {0}? Another program has changed its file since this window read it: {1} was "
            "compiled from a text that this window holds, and the file no longer holds its code. After No, no text of "
            "its code is left, though a controller may run it."},
    {49034, "Save the changes to {0}? Another program has changed its file since this window read it: {1} were "
            "compiled from a text that this window holds, and the file no longer holds their code. After No, no text "
            "of their code is left, though a controller may run them."},
    {49035,
     "A controller started from {0}, where no project is now, still runs: if this project was moved from "
     "there, that controller is the one that runs the machine, with the blocks it had, and this folder's windows "
     "do not reach it. This folder's own controller has started beside it, in STOP. 'tarvo cpu \"{0}\" off' "
     "switches the old one off; PLC > Operating Mode, Run, runs this one."},
    {49036, "A controller started from {0}, where no project is now, still runs: if this project was moved from "
            "there, that controller also runs the machine, with the blocks it had, and this folder's windows do not "
            "reach it. This folder's own controller has started beside it and runs. 'tarvo cpu \"{0}\" off' switches "
            "the old one off."},
    // What a block without a number is told after "has no number".
    {49045, "{0} is declared in both the sources {1} and {2}, and only one block can have that number: the project now "
            "holds the {0} of {1}, which replaced the one compiled from {2}. Change the number in one of them, then "
            "compile both again."},
    {49046, "{0} is declared in both the sources {1} and {2}, and only one block can have that number: the project "
            "still holds the {0} compiled from {2}. Change the number in one of them, then compile both again."},
    {49047, "{0} is open with changes that are not saved. They are lost when it is replaced."},
    {49060,
     "The controller was switched off. The test of {0} has ended, and what the controller's memory held is "
     "gone. A command of the PLC menu, such as CPU Status, starts a new one, with the blocks of the station, its "
     "data blocks at their start values and the rest of the memory zero."},
    {49061,
     "The controller was switched off. The tests of {0} have ended, and what the controller's memory held is "
     "gone. A command of the PLC menu, such as CPU Status, starts a new one, with the blocks of the station, its "
     "data blocks at their start values and the rest of the memory zero."},
    {49062, "{0} (given here as {1})"},
    {49100,
     "A block is numbered in its header, as FUNCTION_BLOCK FB10, or named by a symbol that the program's symbol table "
     "gives a number, as FUNCTION_BLOCK \"Pump\" beside the symbol Pump for FB10. Write the number, or enter the name "
     "into the symbol table. Where the table holds the name only in other cases of its letters, write one of them "
     "exactly as it is spelt there."},
    {49110, "No: nothing is downloaded. To keep {0} and download the others, untick {0} in this list."},
    {57345, "Ready"},
    {57600, "Creates a new source or make file\nNew"},
    {57601, "Opens a source or make file of a project\nOpen"},
    {57602, "Closes the active source\nClose"},
    {57603, "Saves the active source\nSave"},
    {57604, "Saves the active source as another object\nSave As"},
    {57606, "Chooses the printer and its options\nPrint Setup"},
    {57607, "Prints the active source\nPrint"},
    {57609, "Shows the pages as they will be printed\nPrint Preview"},
    {57616, "Opens this source"},
    {57634, "Copies the selection to the clipboard\nCopy"},
    {57635, "Moves the selection to the clipboard\nCut"},
    {57637, "Inserts the clipboard's text\nPaste"},
    {57643, "Undoes the last edit\nUndo"},
    {57649, "Arranges the icons of minimized windows\nArrange Icons"},
    {57650, "Arranges the windows so that they overlap\nCascade"},
    {57651, "Arranges the windows in rows, one under the other\nTile Horizontally"},
    {57652, "Arranges the windows side by side\nTile Vertically"},
    {57654, "Arranges the source windows"},
    {57664, "Shows the program's version\nAbout"},
    {57665, "Ends the workbench, asking about changed sources\nExit"},
    {57666, "Shows the contents of the help, and its finder of headings and words\nHelp"},
    {57668, "Explains the help viewer\nUsing Help"},
    {57669, "Shows the help of the next part of the window that you click\nWhat's This"},
    {59392, "Shows or hides the standard toolbar\nStandard Toolbar"},
    {59393, "Shows or hides the status bar\nStatus Bar"},
    {60446, "Source text"},
    {60447, "Test values"},
    {60455, "Text"},
    {60456, "Comments"},
    {60457, "Line comments"},
    {60458, "Strings"},
    {60459, "Keywords"},
    {60460, "Constants"},
    {60461, "Quoted symbols"},
    {60462, "Separators"},
    {60463, "Names of values"},
    {60464, "Old values"},
    {60465, "Current values"},
    {60468, "Types"},
    {60469, "Identifiers"},
    {60470, "Functions"},
    {60471, "Operators"},
    {60476, "speed := speed + 1;"},
    {60477, "(* a comment *)"},
    {60478, "// a line comment"},
    {60479, "'a string'"},
    {60480, "IF THEN ELSE END_IF"},
    {60481, "TRUE 16#FF 3.14"},
    {60482, "\"Pump\""},
    {60483, "INT REAL BOOL"},
    {60484, "EN ENO OK"},
    {60485, "ABS SQRT LIMIT"},
    {60486, ":= + - * /"},
    {60490, " = "},
    {60491, "speed"},
    {60492, "12 (old)"},
    {60493, "42"},
    {60500, "speed := speed + 1;"},
    {60501, "(* a comment *)"},
    {60502, "// a line comment"},
    {60503, "'a string'"},
    {60504, "IF THEN ELSE END_IF"},
    {60505, "TRUE 16#FF 3.14"},
    {60506, "\"Pump\""},
    {60507, "INT REAL BOOL"},
    {60508, "EN ENO OK"},
    {60509, "ABS SQRT LIMIT"},
    {60510, ":= + - * /"},
};

// The search looks for the first neighbours whose left number is greater than or equal to the
// right one, and reaching the end means that there are none. So 128 before 130 passes, while 130
// before 130, or 130 before 128, stops the build. A new text therefore goes where its number
// belongs, even if its subject fits another section better, and a number can be used only once.
static_assert(std::ranges::adjacent_find(kTexts, std::greater_equal(), &Text::id) == std::end(kTexts),
              "the numbers must ascend");

} // namespace

// The array lasts as long as the program, so a result that refers to its entries stays valid after
// the return. The entries are handed over in ascending order of their numbers, without gaps being
// filled: 129, for one, has no entry, and a number cannot serve as an index.
Table englishTable()
{
    return kTexts;
}

} // namespace langres
