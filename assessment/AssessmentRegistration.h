#pragma once
// Installs the test and question logic into the layers below: the classes of the test,
// section and question records, the answers to the conditions' questions, the title
// services' test hooks and the question mechanics of the page window.

void RegisterAssessment();
// Restores what RegisterAssessment replaced.
void UnregisterAssessment();
