-- A 32-bit product whose component list, given as the Binary row CompSetups.ini, names 64-bit components.
INSERT INTO Property VALUES
    ('ProductCode', '{6F1C2A77-41B0-4C3E-9D2E-0A5B7C3D9E11}'),
    ('ProductName', 'Product'),
    ('ProductLanguage', '1033'),
    ('CommonParent', 'C:\Program Files (x86)\Vandrell\');
INSERT INTO Feature VALUES ('MAIN', 'Main', 1);
