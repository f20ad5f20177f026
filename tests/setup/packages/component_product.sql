-- A product with one shared component, Comp, whose package lies in the folder Comp beside it.
INSERT INTO Property VALUES
    ('ProductCode', '{6F1C2A77-41B0-4C3E-9D2E-0A5B7C3D9E11}'),
    ('ProductName', 'Product'),
    ('ProductLanguage', '1033');
INSERT INTO CustomAction VALUES
    ('Comp_Inst_Comp', 23, '[SourceDir]Comp\comp.msi', 'REINSTALL=[RVT_COMP_REINST]'),
    ('Comp_Deinst_Comp', 23, '{2A4B6C8D-1E3F-4A5B-8C7D-9E0F1A2B3C4D}', 'REMOVE=ALL RVT_DEINST=[RVT_DEINST]');
